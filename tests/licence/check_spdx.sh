#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every file that can say its licence says it in its first lines, as an SPDX
# tag in the comment form of its language:
#   C++ and JavaScript (.cpp .h .js .mjs, sw.js.in)   // SPDX-License-Identifier: MIT
#   CMake, shell, Python, desktop entry, the tools'   # SPDX-License-Identifier: MIT
#   settings (.cmake CMakeLists.txt .cmake.in .sh .py .desktop .gitignore
#   .clang-format, the sanitizers' lists .supp .txt, the translations .po
#   .pot .sed and LINGUAS), and any file starting
#   with "#!"
#   CSS                                               /* SPDX-License-Identifier: MIT */
#   HTML, SVG, Markdown                               <!-- SPDX-License-Identifier: MIT -->
#   the AppStream metadata (its own licence)          <!-- SPDX-License-Identifier: CC0-1.0 -->
#   manual page                                       .\" SPDX-License-Identifier: MIT
# on line 1, or on line 2 below a "#!", "<?xml" or "<!DOCTYPE" line. Files
# whose format has no comment (JSON, the web manifest, PNG pictures, the
# changelog, LICENSE itself, the fuzzer's inputs and the recorded screen
# reader transcripts) are covered by the copyright file's "Files: *".
# Lists every file without its tag and exits non-zero when there is one.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files)
else
  mapfile -t files < <(find . -path ./build -prune -o -type f -print | sed 's|^\./||')
fi

missing=()
checked=0
for file in "${files[@]}"; do
  [[ -f "$file" ]] || continue
  case "$file" in
    *.metainfo.xml) tag='<!-- SPDX-License-Identifier: CC0-1.0 -->' ;;
    *.cpp | *.h | *.js | *.mjs | *.js.in) tag='// SPDX-License-Identifier: MIT' ;;
    *.cmake | *.cmake.in | CMakeLists.txt | */CMakeLists.txt | *.sh | *.py | *.desktop | .gitignore | .clang-format | \
      *.supp | tests/fuzz/*.txt | *.po | *.pot | *.sed | */LINGUAS)
      tag='# SPDX-License-Identifier: MIT'
      ;;
    *.css) tag='/* SPDX-License-Identifier: MIT */' ;;
    *.html | *.svg | *.md) tag='<!-- SPDX-License-Identifier: MIT -->' ;;
    *.1) tag='.\" SPDX-License-Identifier: MIT' ;;
    *)
      # Scripts without an extension, by their "#!" line.
      [[ "$(head -c 2 "$file" | tr -d '\0')" == '#!' ]] || continue
      tag='# SPDX-License-Identifier: MIT'
      ;;
  esac
  checked=$((checked + 1))
  mapfile -t -n 2 first <"$file"
  line=1
  if [[ "${first[0]:-}" == '#!'* || "${first[0]:-}" == '<?xml'* || "${first[0],,}" == '<!doctype'* ]]; then
    line=2
  fi
  if [[ "${first[line - 1]:-}" != "$tag" ]]; then
    missing+=("$file: line $line is not \"$tag\"")
  fi
done

if ((${#missing[@]})); then
  printf 'spdx: %s\n' "${missing[@]}" >&2
  echo "spdx: FAIL: ${#missing[@]} of $checked source files that can carry a licence tag lack it" >&2
  exit 1
fi
echo "spdx: every one of the $checked files that can carry a licence tag carries it"
