#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the release's source tarball as a Debian developer packages an
# upstream release: unpacked in a folder of its own, with a throwaway debian/
# folder (dh and its CMake helper, nothing of the project's scripts), by
# dpkg-buildpackage with dpkg-buildflags' default flags, file-prefix-map
# included. dh_auto_test runs every test as a build root does, where no X
# server, compositor, accessibility bus, screen reader or browser is found:
# the tests that need no display pass, and those that need one report
# themselves skipped. A second build under DEB_BUILD_OPTIONS=nocheck, which
# dh turns into -DBUILD_TESTING=OFF, builds the program and no test.
#
#   tests/package/test_distro_build.sh
#
# Needs git, dpkg-dev and debhelper, and lintian for the source package's
# verdict (scripts/deps.sh test).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$PWD
source scripts/jobs.sh

fail() {
  echo "test_distro_build: FAIL: $*" >&2
  exit 1
}
step() {
  echo "test_distro_build: $*" >&2
}

for tool in git cmake dpkg-buildpackage dh; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh test installs it)"
done
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || fail "not a git checkout: there is no release tarball to make"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- The release tarball, from the configured project's own dist target.
step "making the source tarball"
cmake -S . -B "$work/configured" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 ||
  fail "configuring for the dist target fails: $(tail -n 20 "$work/configure.log")"
cmake --build "$work/configured" --target dist >"$work/dist.log" 2>&1 || fail "the dist target fails: $(cat "$work/dist.log")"
tarball=$(find "$work/configured" -maxdepth 1 -name 'vibrelo-*.tar.gz' -print -quit)
[[ -n "$tarball" ]] || fail "the dist target made no tarball"
version=$(basename "$tarball" .tar.gz)
version=${version#vibrelo-}

# ---- A build root's PATH: every program of the machine but those of a
# desktop session. The tests are run under it, and find no display.
desktop_tools=(Xvfb Xwayland weston xdotool dbus-run-session dbus-daemon orca speech-dispatcher chromium firefox
  firefox-esr WebKitWebDriver)
farm=$work/build-root-bin
mkdir "$farm"
shopt -s nullglob
for dir in /usr/local/bin /usr/bin /usr/local/sbin /usr/sbin; do
  [[ -d "$dir" ]] || continue
  for program in "$dir"/*; do
    name=$(basename "$program")
    [[ -e "$farm/$name" ]] && continue
    for tool in "${desktop_tools[@]}"; do
      [[ "$name" == "$tool" || "$name" == weston-* ]] && continue 2
    done
    ln -s "$program" "$farm/$name"
  done
done
shopt -u nullglob

# ---- The packaging a Debian developer writes for it: the least dh needs.
unpack() {
  local into=$1
  mkdir -p "$into"
  tar -xzf "$tarball" -C "$into"
  local source=$into/vibrelo-$version
  mkdir -p "$source/debian/source"
  echo "3.0 (native)" >"$source/debian/source/format"
  cat >"$source/debian/control" <<'EOF'
Source: vibrelo
Section: science
Priority: optional
Maintainer: Vibrelo test <test@vibrelo.invalid>
Build-Depends: debhelper-compat (= 13), cmake, pkgconf, qt6-base-dev, libgl-dev, librsvg2-bin, gettext,
 libgtest-dev <!nocheck>, libgmock-dev <!nocheck>, python3 <!nocheck>
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: vibrelo
Architecture: any
Depends: ${shlibs:Depends}, ${misc:Depends}
Description: damped oscillator demonstration (test build)
 A throwaway package made by the project's distribution-build test.
EOF
  cat >"$source/debian/rules" <<'EOF'
#!/usr/bin/make -f
export CTEST_OUTPUT_ON_FAILURE = 1
%:
	dh $@ --buildsystem=cmake
EOF
  # Debian 13's debhelper turns nocheck into -DBUILD_TESTING:BOOL=OFF itself;
  # on Debian 12 a packager's rules say it.
  if ! grep -q BUILD_TESTING "$(perl -MDebian::Debhelper::Buildsystem::cmake \
    -e 'print $INC{"Debian/Debhelper/Buildsystem/cmake.pm"}')"; then
    cat >>"$source/debian/rules" <<'EOF'
override_dh_auto_configure:
	dh_auto_configure -- $(if $(filter nocheck,$(DEB_BUILD_OPTIONS)),-DBUILD_TESTING:BOOL=OFF)
EOF
  fi
  chmod +x "$source/debian/rules"
  cat >"$source/debian/changelog" <<EOF
vibrelo ($version) unstable; urgency=medium

  * The distribution-build test's package.

 -- Vibrelo test <test@vibrelo.invalid>  Thu, 01 Jan 2026 00:00:00 +0000
EOF
  echo "$source"
}

# Builds the unpacked source $1 under the build root's PATH with the
# DEB_BUILD_OPTIONS $2; the log goes to $1.log.
debian_build() {
  local source=$1 options=$2
  (cd "$source" && env -u DEB_BUILD_MAINT_OPTIONS -u DEB_CXXFLAGS_APPEND -u CXXFLAGS -u LDFLAGS -u CPPFLAGS \
    -u VIBRELO_E2E_REQUIRE -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    PATH="$farm" DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc -b) >"$source.log" 2>&1
}

# ---- With the tests.
step "building vibrelo-$version.tar.gz with dpkg-buildpackage, tests included"
source=$(unpack "$work/with-tests")
debian_build "$source" "parallel=$jobs" || fail "dpkg-buildpackage fails: $(tail -n 60 "$source.log")"
log=$source.log
grep -q -- "-ffile-prefix-map=$source=." "$log" ||
  fail "the build was not compiled with dpkg-buildflags' file-prefix-map: $(grep -m1 -- ' -c ' "$log" || true)"
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
[[ -n "$summary" ]] || fail "dh_auto_test ran no ctest: $(tail -n 30 "$log")"
[[ "$summary" == "100% tests passed, 0 tests failed"* ]] || fail "tests failed: $summary"
# Every end-to-end test reports itself skipped, with its reason.
e2e_skipped=$(grep -cE 'e2e_[a-z_]+ \.+\*+Skipped' "$log" || true)
e2e_registered=$(grep -cE '^ *vibrelo_e2e_test\(' "$source/tests/CMakeLists.txt")
((e2e_skipped == e2e_registered)) ||
  fail "$e2e_skipped of $e2e_registered end-to-end tests were skipped: $(grep -E 'e2e_' "$log" | head -n 20)"
grep -qE 'skipped: .* is not installed' "$log" || step "(ctest gave no skip reason in the log)"
# The fuzzer's inputs were found from the build's configuration.
grep -qE 'FuzzInputs\.SeedCorpusIsFound \.+ +Passed' "$log" || fail "the fuzzer's seed inputs were not replayed"
deb=$(find "$work/with-tests" -maxdepth 1 -name "vibrelo_${version}_*.deb" -print -quit)
[[ -n "$deb" ]] || fail "dpkg-buildpackage made no vibrelo_${version}_*.deb"
step "$summary; $e2e_skipped end-to-end tests skipped without a display"

# ---- The source package, with the copyright file the build makes, as
# lintian judges it: no warning, the metadata's licence included.
if command -v lintian >/dev/null; then
  step "judging the source package with lintian"
  source=$(unpack "$work/source")
  cp "$work/configured/doc/copyright" "$source/debian/copyright"
  (cd "$source" && dpkg-buildpackage -S -us -uc -d) >"$source.log" 2>&1 ||
    fail "dpkg-buildpackage -S fails: $(tail -n 30 "$source.log")"
  lintian --fail-on error,warning "$work/source/vibrelo_${version}.dsc" >"$work/lintian.log" 2>&1 ||
    fail "lintian on the source package: $(grep -E '^[EW]: ' "$work/lintian.log" || cat "$work/lintian.log")"
  step "lintian: $(grep -cE '^[EWIP]: ' "$work/lintian.log" || true) tags, no error or warning"
fi

# ---- nocheck: BUILD_TESTING off, the program alone.
step "building again with DEB_BUILD_OPTIONS=nocheck"
source=$(unpack "$work/nocheck")
debian_build "$source" "nocheck parallel=$jobs" || fail "the nocheck build fails: $(tail -n 60 "$source.log")"
grep -q -- "-DBUILD_TESTING:BOOL=OFF" "$source.log" || fail "the nocheck build was not configured with -DBUILD_TESTING:BOOL=OFF"
# dh passes variables of its own that the project has no use for; the
# switch is not among them.
if grep -A12 "Manually-specified variables were not used" "$source.log" | grep -q "BUILD_TESTING"; then
  fail "CMake did not use BUILD_TESTING: $(grep -A12 'Manually-specified variables' "$source.log")"
fi
built=$(find "$source/obj-"* -type f \( -name 'vibrelo_tests' -o -name 'vibrelo_plotref' -o -name 'qt_driver_tests' \) | head -n 3)
[[ -z "$built" ]] || fail "BUILD_TESTING=OFF still built the tests: $built"
[[ -n "$(find "$work/nocheck" -maxdepth 1 -name "vibrelo_${version}_*.deb")" ]] || fail "the nocheck build made no .deb"

cd "$root"
step "PASS"
