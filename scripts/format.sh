#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layout of every tracked C++ source, as .clang-format describes it, and
# of the page's and the browser tests' JavaScript, as prettier lays it out
# and ESLint judges it (both pinned in tests/web/package.json):
#   scripts/format.sh [check]   lists what is laid out otherwise and fails
#   scripts/format.sh fix       lays those files out in place (and fixes
#                               what ESLint can)
# Debian 12's clang-format 14 and Debian 13's 19 lay the tree out alike, so
# the verdict does not depend on the release. Where they part (a member
# pointer's star, a lambda between other arguments), name the type or the
# lambda first.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
mode=${1:-check}

case "$mode" in
  check)
    args=(--dry-run -Werror)
    prettier=(--check)
    eslint=()
    ;;
  fix)
    args=(-i)
    prettier=(--write)
    eslint=(--fix)
    ;;
  *)
    echo "usage: scripts/format.sh [check|fix]" >&2
    exit 2
    ;;
esac

if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format "${args[@]}"; then
  version=$(clang-format --version | sed 's/^[^0-9]*//;s/ .*//')
  echo "format: clang-format $version lays the files above out otherwise (scripts/format.sh fix)" >&2
  exit 1
fi

# The JavaScript tools, installed as the lock file pins them (again when it
# changes).
web=tests/web
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.vibrelo-lock"; then
  (cd "$web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  cp "$web/package-lock.json" "$web/node_modules/.vibrelo-lock"
fi
mapfile -t js < <(git ls-files 'platform/web/*.js' 'platform/web/*.mjs' 'platform/web/sw.js.in' \
  'tests/web/*.js' 'tests/web/*.mjs')
if ! "$web/node_modules/.bin/prettier" --config "$web/prettier.config.json" --log-level warn "${prettier[@]}" "${js[@]}"; then
  echo "format: prettier lays the files above out otherwise (scripts/format.sh fix)" >&2
  exit 1
fi
"$web/node_modules/.bin/eslint" --config "$web/eslint.config.mjs" --max-warnings 0 "${eslint[@]}" "${js[@]}"
