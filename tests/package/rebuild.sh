#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package again, away from this checkout, as a distribution
# rebuilds it, and compares with the packages the checkout gave:
#   - the same sources at another path, under another umask and at another
#     time give the same .deb and -dbgsym .ddeb, byte for byte;
#   - the release's source tarball (the dist target), unpacked elsewhere,
#     configures and builds with the network cut off, and gives the same
#     bytes again when the checkout holds nothing beyond its last commit;
#   - DEB_BUILD_OPTIONS="noopt nostrip" builds at -O0 with no other -O after
#     it, and packages the program with its symbols and no debug package.
#
#   tests/package/rebuild.sh PACKAGES
#
# PACKAGES is the folder with the checkout's vibrelo_*.deb and its -dbgsym
# .ddeb (tests/package/test_package.sh makes them in build/package/deb).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
packages=$(realpath "${1:?usage: tests/package/rebuild.sh PACKAGES}")

fail() {
  echo "rebuild: FAIL: $*" >&2
  exit 1
}
step() {
  echo "rebuild: $*" >&2
}

mapfile -t references < <(find "$packages" -maxdepth 1 -name 'vibrelo*_*.*deb' | sort)
((${#references[@]} == 2)) || fail "expected a .deb and a .ddeb in $packages, found: ${references[*]:-nothing}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Builds the package in the source folder $1 and leaves its packages in $2,
# with the log in $2.log.
package_in() {
  local source=$1 out=$2
  (cd "$source" && scripts/build.sh package && cpack --config build/package/CPackConfig.cmake -B "$out") \
    >"$out.log" 2>&1 || fail "the package build in $source fails: $(tail -n 30 "$out.log")"
}

# Every package of $2 is the same file as the reference of that name.
same_packages() {
  local what=$1 out=$2 reference copy
  for reference in "${references[@]}"; do
    copy=$out/$(basename "$reference")
    [[ -f "$copy" ]] || fail "$what made no $(basename "$reference"): $(ls "$out")"
    if ! cmp -s "$reference" "$copy"; then
      fail "$what gives another $(basename "$reference"): $(sha256sum "$reference" "$copy")"
    fi
  done
  step "$what: the same bytes ($(sha256sum "${references[@]}" | awk '{printf "%s %.16s… ", $2, $1}' | sed "s|$packages/||g"))"
}

# ---- The same sources elsewhere: the working tree's files as they are now
# (changes and new files not yet committed included), at a path of another
# length.
step "building the same sources at another path, under umask 0002"
copy=$work/elsewhere/a-second-checkout-of-vibrelo
mkdir -p "$copy"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$copy"
else
  tar --exclude=./build -cf - . | tar -xf - -C "$copy"
fi
(umask 0002 && package_in "$copy" "$work/copy-packages")
same_packages "a build at another path" "$work/copy-packages"

# ---- The source tarball, built with no network to reach.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  step "making the source tarball"
  cmake --build build/package --target dist >"$work/dist.log" 2>&1 || fail "the dist target fails: $(cat "$work/dist.log")"
  version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/package/CPackConfig.cmake)
  tarball=build/package/vibrelo-$version.tar.gz
  [[ -f "$tarball" ]] || fail "the dist target made no $tarball"
  # The archive is of the commit: the same commit gives the same bytes.
  first=$(sha256sum <"$tarball")
  cmake --build build/package --target dist >/dev/null 2>&1
  [[ "$(sha256sum <"$tarball")" == "$first" ]] || fail "two source tarballs of one commit differ"
  listing=$(tar -tzf "$tarball")
  unexpected=$(grep -v "^vibrelo-$version/" <<<"$listing" || true)
  [[ -z "$unexpected" ]] || fail "the tarball holds files outside vibrelo-$version/: $unexpected"
  for file in CMakeLists.txt CMakePresets.json LICENSE docs/changelog scripts/build.sh; do
    grep -qxF "vibrelo-$version/$file" <<<"$listing" || fail "the tarball lacks $file"
  done
  ! grep -qE "^vibrelo-$version/(build|\.git)/" <<<"$listing" || fail "the tarball holds build/ or .git/"

  unpacked=$work/unpacked
  mkdir "$unpacked"
  tar -xzf "$tarball" -C "$unpacked"
  # An empty network namespace: nothing outside the machine can be reached.
  offline=()
  cut_off="the network cut off"
  if unshare --net true 2>/dev/null; then
    offline=(unshare --net)
  elif unshare --map-root-user --net true 2>/dev/null; then
    offline=(unshare --map-root-user --net)
  else
    # Without namespaces (an unprivileged container), every download that
    # honours a proxy is sent to a port where nothing answers.
    step "unshare cannot cut the network off here: downloads go to a dead proxy instead"
    dead=http://127.0.0.1:9
    cut_off="downloads sent to a dead proxy"
    offline=(env "http_proxy=$dead" "https_proxy=$dead" "HTTP_PROXY=$dead" "HTTPS_PROXY=$dead" "ALL_PROXY=$dead" no_proxy=)
  fi
  step "building vibrelo-$version.tar.gz with $cut_off"
  export -f fail package_in
  # shellcheck disable=SC2016 # the inner shell expands its own arguments
  "${offline[@]}" bash -c 'package_in "$1" "$2"' rebuild "$unpacked/vibrelo-$version" "$work/tarball-packages"
  if [[ -z "$(git status --porcelain --untracked-files=no)" ]]; then
    same_packages "the source tarball" "$work/tarball-packages"
  else
    step "the checkout has changes beyond its last commit: the tarball's packages are not compared"
  fi
else
  step "not a git checkout: no source tarball to make"
fi

# ---- Debian's build options: no optimisation, no stripping. The copy is
# built again, so the checkout's own build stays as it is.
step "building with DEB_BUILD_OPTIONS=\"noopt nostrip\""
DEB_BUILD_OPTIONS="noopt nostrip" package_in "$copy" "$work/noopt-packages"
commands=$copy/build/package/compile_commands.json
[[ -f "$commands" ]] || fail "the noopt build wrote no compile_commands.json"
# Each compilation's last -O is -O0.
mapfile -t last_levels < <(python3 -c '
import json, re, sys
for entry in json.load(open(sys.argv[1])):
    levels = re.findall(r"(?:^|\s)(-O\w*)", entry["command"])
    print(levels[-1] if levels else "none", entry["file"])
' "$commands")
((${#last_levels[@]} > 0)) || fail "the noopt build compiled nothing"
optimised=$(printf '%s\n' "${last_levels[@]}" | grep -v '^-O0 ' || true)
[[ -z "$optimised" ]] || fail "DEB_BUILD_OPTIONS=noopt still optimises: $optimised"
mapfile -t noopt_packages < <(find "$work/noopt-packages" -maxdepth 1 -name '*.*deb')
if ((${#noopt_packages[@]} != 1)) || [[ "${noopt_packages[0]}" != *.deb ]]; then
  fail "nostrip should give the program's package alone: ${noopt_packages[*]}"
fi
dpkg-deb -x "${noopt_packages[0]}" "$work/noopt-tree"
sections=$(readelf -S -W "$work/noopt-tree/usr/bin/vibrelo")
for section in .symtab .debug_info; do
  grep -qF " $section " <<<"$sections" || fail "DEB_BUILD_OPTIONS=nostrip packaged a program without $section"
done

step "PASS"
