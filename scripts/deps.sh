#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that Vibrelo needs, by the same names on
# Debian 12 and Debian 13, in these sets:
#   scripts/deps.sh run       building and running the program (scripts/run.sh)
#   scripts/deps.sh web       building the browser page (scripts/web.sh)
#   scripts/deps.sh web-test  the web set and what the browser tests use
#                             (scripts/web.sh test)
#   scripts/deps.sh test      the run and web-test sets and everything the
#                             other tests use (scripts/test.sh)
#   scripts/deps.sh fresh     the test set and what the fresh-machine test
#                             needs (tests/fresh/fresh_machine.sh)
# Without an argument it installs the test set. Does nothing (and asks apt
# nothing) when all of a set's packages are present.
set -euo pipefail

# Building and running: the compiler, CMake and Ninja, Qt 6 widgets with its
# X11 platform plugin, a font for the menu bar, the SVG renderer that makes
# the PNG icons from their one source, and msgfmt, which puts the
# translations into the program, the desktop entry and the metadata.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  librsvg2-bin
  # The translations: msgfmt compiles each language's catalogue into the program,
  # the desktop entry and the metadata.
  gettext
)

# Testing, on top of the run set. One package or one group a line, so that
# additions merge without conflict.
test_packages=(
  # Formatting, and clang for the fuzzer with its runtimes (libFuzzer), by
  # the names that follow the release's clang.
  clang clang-format libclang-rt-dev
  # Unit tests and benchmarks.
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The end-to-end tests: a virtual X server, input, window queries and screenshots.
  xvfb xauth xdotool x11-utils x11-apps imagemagick python3
  # The accessibility test: a session bus and AT-SPI, read as a screen reader does.
  dbus-daemon at-spi2-core python3-pyatspi
  # The screen-reader test: Orca, speaking through speech-dispatcher with espeak-ng.
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  # Reliability: valgrind for the soak.
  valgrind
  # The package: CPack's Debian generator (dpkg-shlibdeps, dpkg-buildflags, file),
  # and the checks of the package, its desktop entry, metadata and manual page.
  dpkg-dev file lintian desktop-file-utils appstream mandoc
  # hardening-check, which judges the package's program.
  devscripts
  # The distribution's build of the source tarball: dh with its CMake helper.
  debhelper
  # The read-out tests compile a comma locale (de_DE) from its source with localedef.
  locales
  # The Wayland test: Qt's Wayland platform and a headless compositor.
  qt6-wayland weston
  # The translated manual pages: po4a makes them, groff and man check them.
  po4a groff-base man-db
  # Chinese and Japanese in the pictures and the layout tests: the lightest
  # font with both (the package recommends it).
  fonts-wqy-microhei
)

# The browser page: emscripten with its node, the build tools and the
# tests' sources (GoogleTest, compiled to WebAssembly with the rest), and
# gzip for the page's compressed copies, and the SVG renderer for its icons.
web_packages=(
  emscripten cmake ninja-build googletest python3 gzip
  librsvg2-bin
  gettext
)

# The browser tests, on top of the web set, in each engine: chromium and
# firefox-esr, driven through playwright-core, which npm fetches over https;
# WebKitGTK's WebDriver (it brings MiniBrowser; on Debian 13 the name is a
# transition to webkitgtk-webdriver) with the virtual X server it draws on;
# and the font the page names first, which its text is compared in.
web_test_packages=(
  chromium npm ca-certificates fonts-dejavu-core
  firefox-esr
  webkit2gtk-driver xvfb xauth
)

# The fresh-machine test, on top of the test set: a minimal Debian root.
fresh_packages=(
  debootstrap
)

set_name=${1:-test}
case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  web-test) packages=("${web_packages[@]}" "${web_test_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}") ;;
  fresh)
    packages=("${run_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}"
      "${fresh_packages[@]}")
    ;;
  *)
    echo "usage: scripts/deps.sh [run|web|web-test|test|fresh]" >&2
    exit 2
    ;;
esac

# A node from outside Debian brings its own npm, which Debian's npm package
# would conflict with: a working npm on PATH counts as the package.
declare -A command_for=([npm]=npm)

missing=()
declare -A seen=()
for pkg in "${packages[@]}"; do
  # Sets share packages (cmake, say): each is asked about once.
  [[ -z "${seen[$pkg]:-}" ]] || continue
  seen[$pkg]=1
  if [[ -n "${command_for[$pkg]:-}" ]] && command -v "${command_for[$pkg]}" >/dev/null; then
    continue
  fi
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != "installed" ]]; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if ((EUID != 0)); then
  if ! command -v sudo >/dev/null; then
    echo "deps.sh: not root and no sudo: as root run: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "deps.sh: installing ${missing[*]}" >&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
# Another install that holds dpkg's lock (unattended upgrades, say) is waited for.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=600 \
  --no-install-recommends "${missing[@]}"
