#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that Vibrelo needs, in three sets:
#   scripts/deps.sh run     building and running the program (scripts/run.sh)
#   scripts/deps.sh test    the run set and everything the tests use (scripts/test.sh)
#   scripts/deps.sh fresh   the test set and what the fresh-machine test needs
#                           (tests/fresh/fresh_machine.sh)
# Without an argument it installs the test set. Does nothing (and asks apt
# nothing) when all of a set's packages are present.
set -euo pipefail

# Building and running: the compiler, CMake and Ninja, Qt 6 widgets with its
# X11 platform plugin, a font for the menu bar, and the SVG renderer that makes
# the PNG icons from their one source.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  librsvg2-bin
)

# Testing, on top of the run set. One package or one group a line, so that
# additions merge without conflict.
test_packages=(
  # Formatting, and clang for the fuzzer with its runtimes (libFuzzer).
  clang clang-format libclang-rt-14-dev
  # Unit tests and benchmarks.
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The end-to-end tests: a virtual X server, input, window queries and screenshots.
  xvfb xauth xdotool x11-utils x11-apps imagemagick python3
  # The accessibility test: a session bus and AT-SPI, read as a screen reader does.
  dbus-daemon at-spi2-core python3-pyatspi
  # Reliability: valgrind for the soak.
  valgrind
  # The package: CPack's Debian generator (dpkg-shlibdeps, dpkg-buildflags, file),
  # and the checks of the package, its desktop entry, metadata and manual page.
  dpkg-dev file lintian desktop-file-utils appstream mandoc
  # hardening-check, which judges the package's program.
  devscripts
  # The read-out tests compile a comma locale (de_DE) from its source with localedef.
  locales
  # The Wayland test: Qt's Wayland platform and a headless compositor.
  qt6-wayland weston
)

# The fresh-machine test, on top of the test set: a minimal Debian root.
fresh_packages=(
  debootstrap
)

set_name=${1:-test}
case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  fresh) packages=("${run_packages[@]}" "${test_packages[@]}" "${fresh_packages[@]}") ;;
  *)
    echo "usage: scripts/deps.sh [run|test|fresh]" >&2
    exit 2
    ;;
esac

missing=()
for pkg in "${packages[@]}"; do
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
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
