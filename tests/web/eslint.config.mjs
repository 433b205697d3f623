// SPDX-License-Identifier: MIT
// What ESLint holds the project's JavaScript to (scripts/format.sh runs it
// from the top of the tree). The page's modules are minified by Debian 12's
// emscripten, whose optimiser knows nothing past ES2019 and drops or breaks
// destructuring: they are held to both.
import js from '@eslint/js';
import globals from 'globals';

const destructuring = [
  {
    selector: 'ObjectPattern',
    message: "Debian 12's emscripten minifier breaks destructuring.",
  },
  {
    selector: 'ArrayPattern',
    message: "Debian 12's emscripten minifier breaks destructuring.",
  },
];

export default [
  js.configs.recommended,
  {
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
      eqeqeq: 'error',
      'prefer-const': 'error',
      'no-var': 'error',
    },
  },
  {
    files: ['platform/web/page/*.js'],
    languageOptions: {
      ecmaVersion: 2019,
      sourceType: 'module',
      globals: globals.browser,
    },
    rules: { 'no-restricted-syntax': ['error', ...destructuring] },
  },
  {
    files: ['platform/web/library_vibrelo.js'],
    languageOptions: {
      ecmaVersion: 2019,
      sourceType: 'script',
      globals: {
        ...globals.browser,
        Asyncify: 'readonly',
        HEAP32: 'readonly',
        HEAPU8: 'readonly',
        LibraryManager: 'readonly',
        Module: 'readonly',
        UTF8ToString: 'readonly',
        mergeInto: 'readonly',
        stringToUTF8: 'readonly',
      },
    },
    rules: { 'no-restricted-syntax': ['error', ...destructuring] },
  },
  {
    files: ['platform/web/start.js', 'platform/web/texts.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, createVibrelo: 'readonly' },
    },
  },
  {
    files: ['platform/web/sw.js.in'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  {
    files: ['platform/web/*.mjs', 'tests/web/*.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
  },
  {
    // The tests run under node, and hand the page functions that run in it.
    files: ['tests/web/*.js'],
    languageOptions: {
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
