#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Vibrelo
# need. Does nothing (and asks apt nothing) when all of them are present.
set -euo pipefail

packages=(
  # Toolchain and build.
  build-essential cmake ninja-build pkg-config clang clang-format
  # Qt 6 widgets, its X11 platform plugin and a font for the menu bar.
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  # Unit tests and benchmarks.
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The end-to-end tests: a virtual X server, input, window queries and screenshots.
  xvfb xauth xdotool x11-utils x11-apps imagemagick python3
  locales # the de_DE source from which the read-out tests compile a comma locale with localedef
  # Packaging: Debian package dependencies, desktop entry and AppStream checks.
  dpkg-dev desktop-file-utils appstream
  # The accessibility test: a session bus and AT-SPI, read as a screen reader does.
  dbus-daemon at-spi2-core python3-pyatspi
  # Reliability: valgrind for the soak, clang's runtimes for the fuzzer.
  valgrind libclang-rt-14-dev
  # The Wayland test: Qt's Wayland platform and a headless compositor.
  qt6-wayland weston
)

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

echo "deps.sh: installing ${missing[*]}" >&2
sudo=()
if ((EUID != 0)); then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
