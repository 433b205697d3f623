#!/usr/bin/env bash
# Builds the release configuration, installs it into a staging tree and
# packages it as a Debian package, then checks what a user's system gets: the
# installed files, the package's dependencies, the desktop entry and AppStream
# metadata as the desktop's own validators judge them, and the manual page.
# Run as root on Debian, it also installs the package with apt, runs the
# end-to-end tests against the installed program and removes the package.
#
#   tests/package/test_package.sh
#
# Needs dpkg-dev (dpkg-shlibdeps), desktop-file-utils and appstream.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$PWD

fail() {
  echo "test_package: FAIL: $*" >&2
  exit 1
}
step() {
  echo "test_package: $*" >&2
}

for tool in cmake cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done

app_id=org.vibrelo.Vibrelo
build=build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step "building the release configuration"
scripts/build.sh release

# ---- cmake --install: the tree that the package is made of.
step "installing into a staging tree"
stage=$work/stage
cmake --install "$build" --prefix "$stage/usr" >/dev/null
installed_files=(
  usr/bin/vibrelo
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
)
for file in "${installed_files[@]}"; do
  [[ -f "$stage/$file" ]] || fail "cmake --install did not install $file"
done
[[ -x "$stage/usr/bin/vibrelo" ]] || fail "usr/bin/vibrelo is not executable"
manpage=$(find "$stage/usr/share/man/man1" -name 'vibrelo.1*' -print -quit 2>/dev/null || true)
[[ -n "$manpage" ]] || fail "cmake --install did not install the manual page"

# An installed program must not look for its libraries in the build tree.
if command -v readelf >/dev/null; then
  if readelf -d "$stage/usr/bin/vibrelo" | grep -E 'R(UN)?PATH' | grep -q "$root"; then
    fail "usr/bin/vibrelo keeps a run path into the build tree"
  fi
fi

step "validating the desktop entry and the AppStream metadata"
desktop=$stage/usr/share/applications/$app_id.desktop
metainfo=$stage/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $app_id.metainfo.xml"

# The three files must name one another and the program the package installs.
desktop_key() {
  sed -n "s/^$1=//p" "$desktop" | head -n 1
}
exec_name=$(desktop_key Exec | cut -d' ' -f1)
[[ -x "$stage/usr/bin/$exec_name" ]] || fail "Exec=$exec_name names no installed program"
icon=$(desktop_key Icon)
[[ -f "$stage/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "Icon=$icon names no installed icon"
categories=$(desktop_key Categories)
for category in Education Science; do
  [[ ";$categories" == *";$category;"* ]] || fail "the desktop entry is not in the $category category"
done
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $app_id.desktop"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"

step "checking the manual page"
if [[ "$manpage" == *.gz ]]; then
  gzip -dc "$manpage" >"$work/vibrelo.1"
else
  cp "$manpage" "$work/vibrelo.1"
fi
for section in NAME SYNOPSIS DESCRIPTION KEYS FORMULA FILES '"EXIT STATUS"'; do
  grep -q "^\.SH $section\$" "$work/vibrelo.1" || fail "the manual page has no section $section"
done
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$work/vibrelo.1" 2>&1)
  [[ -z "$warnings" ]] || fail "groff warns about the manual page: $warnings"
fi

# ---- cpack: the Debian package.
step "making the Debian package"
packages=$root/$build/package
rm -rf "$packages"
cpack --config "$build/CPackConfig.cmake" -B "$packages" >/dev/null
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
deb=$packages/vibrelo_${version}_${arch}.deb
[[ -n "$version" && -f "$deb" ]] || fail "cpack made no vibrelo_${version}_${arch}.deb: $(ls "$packages")"

step "checking $(basename "$deb")"
field() {
  dpkg-deb -f "$deb" "$1"
}
[[ "$(field Package)" == vibrelo ]] || fail "the package is called $(field Package)"
[[ "$(field Version)" == "$version" ]] || fail "the package's version is $(field Version), not $version"
[[ "$(field Architecture)" == "$arch" ]] || fail "the package's architecture is $(field Architecture)"
[[ "$(field Section)" == science ]] || fail "the package's section is $(field Section)"
[[ -n "$(field Maintainer)" ]] || fail "the package names no maintainer"
[[ -n "$(field Description)" ]] || fail "the package has no description"
depends=$(field Depends)
# Names taken from the libraries the program links, not written by hand.
depends_names=$(tr ',|' '\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for dependency in libqt6widgets6 libc6 libstdc++6; do
  grep -qxF "$dependency" <<<"$depends_names" || fail "Depends does not name $dependency: $depends"
done
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb cannot read the package's control information"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$work/contents"
for file in "${installed_files[@]}" "${manpage#"$stage/"}"; do
  grep -qxF "$file" "$work/contents" || fail "the package does not hold $file"
done
# Nothing but the program and its desktop files: no headers, static libraries
# or test programs of the build.
unexpected=$(grep -v '/$' "$work/contents" | grep -vxF -f <(printf '%s\n' "${installed_files[@]}" \
  "${manpage#"$stage/"}") || true)
[[ -z "$unexpected" ]] || fail "the package holds files it should not: $unexpected"

# ---- apt: the package on this machine, as a user would install it.
if ((EUID != 0)) || [[ ! -f /etc/debian_version ]]; then
  step "not root on Debian: the package is not installed"
  step "PASS"
  exit 0
fi

# The end-to-end tests compare the program's window with the plot that the
# reference renderer draws; it comes from the test build.
step "building the reference renderer"
scripts/build.sh debug --target vibrelo_plotref
plotref=$root/build/debug/tests/vibrelo_plotref

step "installing the package with apt"
remove_package() {
  env DEBIAN_FRONTEND=noninteractive apt-get remove -y vibrelo >/dev/null || true
}
trap 'remove_package; rm -rf "$work"' EXIT
(cd "$packages" && env DEBIAN_FRONTEND=noninteractive apt-get install -y "./$(basename "$deb")") ||
  fail "apt-get cannot install the package"
[[ "$(dpkg-query -W -f='${Version}' vibrelo)" == "$version" ]] || fail "apt did not install version $version"
[[ -x /usr/bin/vibrelo ]] || fail "/usr/bin/vibrelo is not installed"
[[ -f /usr/share/man/man1/$(basename "$manpage") ]] || fail "the manual page is not installed"
if command -v man >/dev/null; then
  man -w vibrelo >/dev/null 2>&1 || fail "man does not find the vibrelo manual page"
fi
[[ -f /usr/share/applications/$app_id.desktop ]] || fail "the desktop entry is not installed"

step "running the end-to-end tests against /usr/bin/vibrelo"
shopt -s nullglob
e2e_tests=(tests/e2e/test_*.py)
((${#e2e_tests[@]} > 0)) || fail "no end-to-end tests found"
for test in "${e2e_tests[@]}"; do
  python3 "$test" --binary /usr/bin/vibrelo --plotref "$plotref" || fail "$test fails against the installed program"
done

step "removing the package"
env DEBIAN_FRONTEND=noninteractive apt-get remove -y vibrelo >/dev/null || fail "apt-get cannot remove the package"
[[ ! -e /usr/bin/vibrelo ]] || fail "/usr/bin/vibrelo is still there after removal"
trap 'rm -rf "$work"' EXIT

step "PASS"
