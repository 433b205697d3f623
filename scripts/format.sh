#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layout of every tracked C++ source, as .clang-format describes it:
#   scripts/format.sh [check]   lists what is laid out otherwise and fails
#   scripts/format.sh fix       lays those files out in place
# Debian 12's clang-format 14 and Debian 13's 19 lay the tree out alike, so
# the verdict does not depend on the release. Where they part (a member
# pointer's star, a lambda between other arguments), name the type or the
# lambda first.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
mode=${1:-check}

case "$mode" in
  check) args=(--dry-run -Werror) ;;
  fix) args=(-i) ;;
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
