// SPDX-License-Identifier: MIT
// Joins the page's modules (page/*.js) into one classic script for the
// program's pre-scripts: each module becomes a function scope of its own,
// its imports the exports of the modules before it, and the entry module's
// page is handed to the program as Module.page. The program's script then
// carries the page inside it, so that it runs from a folder opened as
// file://, where a browser loads no module.
//   node bundle_page.mjs OUTPUT ENTRY
// A module imports only named bindings of its neighbours
// (`import { a, b as c } from './x.js';`), exports only declarations
// (`export class`, `export function`, `export const`), and imports no module
// that imports it back.
import fs from 'node:fs';
import path from 'node:path';

const [output, entry] = process.argv.slice(2);
if (!output || !entry) {
  console.error('usage: node bundle_page.mjs OUTPUT ENTRY');
  process.exit(2);
}

const importLine = /^import\s*\{([^}]*)\}\s*from\s*'\.\/([\w-]+)\.js';[ \t]*$/gm;
const exportLine = /^export (?:class|function|const|let) ([A-Za-z_$][\w$]*)/gm;

/** @type {Map<string, {name: string, imports: {from: string, names: string[][]}[], exports: string[], body: string}>} */
const modules = new Map();
const order = [];

function fail(file, why) {
  console.error(`${file}: ${why}`);
  process.exit(1);
}

function load(file, trail) {
  const name = path.basename(file, '.js');
  if (trail.includes(name)) fail(file, `imports itself back through ${trail.concat(name).join(' > ')}`);
  if (modules.has(name)) return;
  const text = fs.readFileSync(file, 'utf8');
  const imports = [];
  let body = text.replace(importLine, (line, names, from) => {
    const bound = names
      .split(',')
      .map((n) => n.trim())
      .filter((n) => n !== '')
      .map((n) => {
        const m = /^([A-Za-z_$][\w$]*)(?:\s+as\s+([A-Za-z_$][\w$]*))?$/.exec(n);
        if (!m) fail(file, `cannot bind "${n}"`);
        return [m[1], m[2] || m[1]];
      });
    imports.push({ from, names: bound });
    return '';
  });
  const exports = [];
  body = body.replace(exportLine, (line, exported) => {
    exports.push(exported);
    return line.slice('export '.length);
  });
  const left = /^\s*(import|export)\b.*$/m.exec(body);
  if (left) fail(file, `a form the page's modules do not use: ${left[0].trim()}`);
  for (const i of imports) load(path.join(path.dirname(file), i.from + '.js'), trail.concat(name));
  modules.set(name, { name, imports, exports, body });
  order.push(name);
}

load(entry, []);

const scope = (name) => 'module_' + name.replace(/[^\w$]/g, '_');
let out = '// The page of Vibrelo, joined from platform/web/page/*.js by bundle_page.mjs.\n';
out += 'Module.page = (function () {\n  "use strict";\n';
for (const name of order) {
  const m = modules.get(name);
  for (const i of m.imports) {
    const from = modules.get(i.from);
    for (const [exported] of i.names) {
      if (!from.exports.includes(exported)) fail(name + '.js', `./${i.from}.js exports no ${exported}`);
    }
  }
  out += `  const ${scope(name)} = (function () {\n`;
  for (const i of m.imports) {
    for (const [exported, local] of i.names) out += `    const ${local} = ${scope(i.from)}.${exported};\n`;
  }
  out += m.body.replace(/^\/\/ SPDX-License-Identifier:.*\n/, '');
  out += `    return { ${m.exports.map((e) => e + ': ' + e).join(', ')} };\n  })();\n`;
}
const main = modules.get(order[order.length - 1]);
if (!main.exports.includes('createPage')) fail(entry, 'exports no createPage');
out += `  return ${scope(main.name)}.createPage();\n})();\n`;

fs.mkdirSync(path.dirname(output), { recursive: true });
fs.writeFileSync(output + '.new', out);
fs.renameSync(output + '.new', output);
