#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Vibrelo in the browser: installs what is missing (scripts/deps.sh web, for
# the tests web-test), builds the web preset and then
#   scripts/web.sh [serve] [PORT]  installs the page into build/web-page/ and
#                                  serves that on 127.0.0.1 (port 8000) with
#                                  a host's headers (scripts/serve_page.py)
#   scripts/web.sh build           only builds
#   scripts/web.sh test            runs the unit suite under node, the
#                                  browser tests in Chromium, Firefox and
#                                  WebKit side by side, and Orca reading
#                                  the page in Chromium
#   scripts/web.sh install DIR     puts the page in DIR, ready for any host
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
mode=${1:-serve}

# Emscripten's JavaScript optimiser finds its modules among Debian's; a node
# on PATH that is not Debian's would not look there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# What the page's build needs, and for the tests also the browsers and npm.
if [[ $mode == test ]]; then
  scripts/deps.sh web-test
else
  scripts/deps.sh web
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
    # With the headers a static host sends: the page's policy, nosniff and
    # each file's type.
    exec python3 scripts/serve_page.py "$page" "$port"
    ;;
  install)
    cmake --install build/web --prefix "${2:?web.sh install DIR}"
    ;;
  test)
    source scripts/jobs.sh
    ctest --preset web -j "$jobs"
    # playwright-core only: it drives the system's chromium and downloads
    # no browser of its own.
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    # The suite in each engine at once, each with its share of the cores
    # (a test file runs its own browser), where node can be told (Debian
    # 12's node 18 cannot). Each engine's report goes to its own log and is
    # shown, each line headed by the engine, where that engine failed.
    engines=(chromium firefox webkit)
    concurrency=()
    if node --help | grep -q -- --test-concurrency; then
      concurrency=(--test-concurrency="$((jobs > ${#engines[@]} ? jobs / ${#engines[@]} : 1))")
    fi
    logs=build/web/browser-tests
    mkdir -p "$logs"
    declare -A pid_of=()
    for engine in "${engines[@]}"; do
      (cd tests/web && VIBRELO_ENGINE=$engine VIBRELO_WEB_BUILD="$PWD/../../build/web" \
        node --test --test-reporter=tap "${concurrency[@]}") >"$logs/$engine.log" 2>&1 &
      pid_of[$engine]=$!
    done
    failed=()
    for engine in "${engines[@]}"; do
      if ! wait "${pid_of[$engine]}"; then
        failed+=("$engine")
        sed "s/^/[$engine] /" "$logs/$engine.log"
      fi
    done
    for engine in "${engines[@]}"; do
      echo "browser tests in $engine: $(grep -E '^# (pass|fail|skipped) ' "$logs/$engine.log" | sed 's/^# //' | paste -sd, -) ($logs/$engine.log)"
    done
    if ((${#failed[@]})); then
      echo "browser tests failed in: ${failed[*]}" >&2
      exit 1
    fi
    # What Orca speaks in the page, in a Chromium window beside it, under
    # the interpreter the desktop's end-to-end tests run with; then real key
    # presses (xdotool on Xvfb) in Chromium, MiniBrowser and Firefox, where
    # the browser may take F5 or F6 and a reload must keep the program's
    # state. Where a tool is not installed (the web-test set brings no Orca)
    # each reports itself skipped (77); under scripts/test.sh, which installs
    # every tool (VIBRELO_E2E_REQUIRE=1), that fails instead.
    for check in test_page_screen_reader test_page_real_keys; do
      status=0
      python3 "tests/e2e/$check.py" --page build/web || status=$?
      ((status == 0 || status == 77)) || exit "$status"
    done
    ;;
  *)
    echo "usage: scripts/web.sh [serve [PORT] | build | test | install DIR]" >&2
    exit 2
    ;;
esac
