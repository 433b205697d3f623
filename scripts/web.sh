#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Vibrelo in the browser: installs what is missing (Debian's emscripten; for
# the tests also chromium and npm), builds the web preset and then
#   scripts/web.sh [serve] [PORT]  installs the page into build/web-page/ and
#                                  serves that on 127.0.0.1 (port 8000)
#   scripts/web.sh build           only builds
#   scripts/web.sh test            runs the unit suite under node and the
#                                  browser tests in Debian's chromium
#   scripts/web.sh install DIR     puts the page in DIR, ready for any host
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
mode=${1:-serve}

# Emscripten's JavaScript optimiser finds its modules among Debian's; a node
# on PATH that is not Debian's would not look there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Debian packages, each named by a file it installs, asked of apt only when
# one is missing.
need=(emscripten:/usr/bin/emcc cmake:/usr/bin/cmake ninja-build:/usr/bin/ninja googletest:/usr/src/googletest
  python3:/usr/bin/python3 gzip:/bin/gzip
  librsvg2-bin:/usr/bin/rsvg-convert)
if [[ $mode == test ]]; then
  need+=(chromium:/usr/bin/chromium npm:npm fonts-dejavu-core:/usr/share/fonts/truetype/dejavu)
fi
missing=()
for entry in "${need[@]}"; do
  pkg=${entry%%:*} file=${entry#*:}
  if [[ $file == /* ]]; then
    [[ -e $file ]] || missing+=("$pkg")
  else
    command -v "$file" >/dev/null || missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  echo "web.sh: installing ${missing[*]}" >&2
  sudo=()
  if ((EUID != 0)); then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
fi

# The preset names emscripten's toolchain itself (what emcmake would pass),
# and runs the tests' WebAssembly under the node on PATH.
scripts/build.sh web

case $mode in
  build) ;;
  serve)
    port=${2:-8000}
    # The page as a web host gets it, afresh: the build folder beside it
    # (its cache, its build rules, the tests) is never published.
    page=build/web-page
    rm -rf "$page"
    cmake --install build/web --prefix "$page" >/dev/null
    echo "Vibrelo is served at http://127.0.0.1:$port/ (Ctrl+C ends it)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
    ;;
  install)
    cmake --install build/web --prefix "${2:?web.sh install DIR}"
    ;;
  test)
    jobs=$(nproc)
    if ((jobs > 8)); then
      jobs=8
    fi
    ctest --preset web -j "$jobs"
    # playwright-core only: it drives the system's chromium and downloads
    # no browser of its own.
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    # Each test file runs its own chromium: half the cores' worth at once,
    # where node can be told (Debian 12's node 18 cannot).
    concurrency=()
    if node --help | grep -q -- --test-concurrency; then
      concurrency=(--test-concurrency="$((jobs > 1 ? jobs / 2 : 1))")
    fi
    (cd tests/web && VIBRELO_WEB_BUILD="$PWD/../../build/web" node --test "${concurrency[@]}")
    ;;
  *)
    echo "usage: scripts/web.sh [serve [PORT] | build | test | install DIR]" >&2
    exit 2
    ;;
esac
