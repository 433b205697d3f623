#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file says its licence in its first lines, as an SPDX tag in
# the comment form of its language:
#   C++ and JavaScript (.cpp .h .js)    line 1: // SPDX-License-Identifier: MIT
#   CMake (.cmake, CMakeLists.txt)      line 1: # SPDX-License-Identifier: MIT
#   shell and Python (.sh .py, and any  line 1, or line 2 below a "#!" line:
#   tracked file starting with "#!")            # SPDX-License-Identifier: MIT
# Lists every file without it and exits non-zero when there is one.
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
    *.cpp | *.h | *.js) tag='// SPDX-License-Identifier: MIT' ;;
    *.cmake | CMakeLists.txt | */CMakeLists.txt | *.sh | *.py) tag='# SPDX-License-Identifier: MIT' ;;
    *)
      # Scripts without an extension, by their "#!" line.
      [[ "$(head -c 2 "$file" | tr -d '\0')" == '#!' ]] || continue
      tag='# SPDX-License-Identifier: MIT'
      ;;
  esac
  checked=$((checked + 1))
  mapfile -t -n 2 first <"$file"
  line=1
  if [[ "${first[0]:-}" == '#!'* ]]; then
    line=2
  fi
  if [[ "${first[line - 1]:-}" != "$tag" ]]; then
    missing+=("$file: line $line is not \"$tag\"")
  fi
done

if ((${#missing[@]})); then
  printf 'spdx: %s\n' "${missing[@]}" >&2
  echo "spdx: FAIL: ${#missing[@]} of $checked source files lack their licence tag" >&2
  exit 1
fi
echo "spdx: every source file carries its licence tag"
