#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the package configuration (as Debian's CMake helper builds, with the
# flags of dpkg-buildflags), installs it into a staging tree and packages it
# as a Debian package with its debug package, then checks what a user's
# system gets: the installed files, the package's dependencies, hardening as
# hardening-check judges it, the detached debugging information, copyright
# and changelog as lintian judges them, the desktop entry and AppStream
# metadata as the desktop's own validators judge them, the icons, and the
# manual page as mandoc judges it. tests/package/rebuild.sh then builds it
# again elsewhere: at another path, from the source tarball without network
# (the same bytes each time), and with DEB_BUILD_OPTIONS=noopt,nostrip. Run as root on
# Debian, it also installs the package with apt, runs the end-to-end tests
# against the installed program and removes the package again; when a vibrelo
# package is installed already, it leaves that one alone and says so.
#
#   tests/package/test_package.sh
#
# Needs dpkg-dev (dpkg-shlibdeps, dpkg-buildflags), file, lintian, devscripts
# (hardening-check), desktop-file-utils, appstream and mandoc
# (scripts/deps.sh test).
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

for tool in cmake cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags file lintian hardening-check desktop-file-validate \
  appstreamcli mandoc readelf objdump; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done

# The package as Debian builds it by default: build options a caller set
# (nostrip would leave the symbols in) are tried by the rebuild, below.
unset DEB_BUILD_OPTIONS

app_id=org.vibrelo.Vibrelo
build=build/package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step "building the package configuration"
scripts/build.sh package

# ---- cmake --install: the tree that the package is made of.
step "installing into a staging tree"
stage=$work/stage
cmake --install "$build" --prefix "$stage/usr" >/dev/null
icon_sizes=(16 22 32 48 64 128 256)
installed_files=(
  usr/bin/vibrelo
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  usr/share/doc/vibrelo/copyright
  usr/share/doc/vibrelo/changelog.gz
  usr/share/lintian/overrides/vibrelo
)
for size in "${icon_sizes[@]}"; do
  installed_files+=("usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
# The manual page in every language of po/LINGUAS, made by po4a (which the
# test set installs).
while read -r lang; do
  [[ -z "$lang" || "$lang" == \#* ]] && continue
  installed_files+=("usr/share/man/$lang/man1/vibrelo.1.gz")
done <po/LINGUAS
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
# Pedantic, and nothing reported but two notes that cannot go: the id has
# capitals (it is the desktop file's name, which ties the window to its
# launcher), and Debian 12's AppStream 0.16 does not know <developer> yet
# (1.0 calls the older <developer_name> deprecated, so only <developer> is given).
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli rejects $app_id.metainfo.xml: $(cat "$work/appstream.log")"
appstream_notes=$(grep -E '^[EWIP]: ' "$work/appstream.log" |
  grep -vE "^P: $app_id:[0-9]+: cid-contains-uppercase-letter |^I: $app_id:[0-9]+: unknown-tag developer\$" || true)
[[ -z "$appstream_notes" ]] || fail "appstreamcli --pedantic reports: $appstream_notes"

# The three files must name one another and the program the package installs.
desktop_key() {
  sed -n "s/^$1=//p" "$desktop" | head -n 1
}
exec_name=$(desktop_key Exec | cut -d' ' -f1)
[[ -x "$stage/usr/bin/$exec_name" ]] || fail "Exec=$exec_name names no installed program"
icon=$(desktop_key Icon)
[[ -f "$stage/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "Icon=$icon names no installed icon"
# On Wayland the window's app_id is the desktop file's name; on X11 Qt names
# its WM_CLASS after the program ("vibrelo", which the e2e command-line test
# reads with xprop), so the entry names that class for the dock to match.
[[ "$(desktop_key StartupWMClass)" == vibrelo ]] || fail "StartupWMClass is not the program's WM_CLASS, vibrelo"
[[ "$(desktop_key StartupNotify)" == true ]] || fail "the desktop entry does not ask for start-up notification"
categories=$(desktop_key Categories)
for category in Education Physics; do
  [[ ";$categories" == *";$category;"* ]] || fail "the desktop entry is not in the $category category"
done
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $app_id.desktop"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"

# Every language of po/LINGUAS reaches the menus and the software centres:
# the entry's name and comment, and the metadata's summary, in that
# language; German's are its PO file's words, not the English left in.
mapfile -t languages < <(sed -e 's/#.*//' po/LINGUAS | tr -s ' \t' '\n' | sed '/^$/d')
((${#languages[@]} > 0)) || fail "po/LINGUAS names no language"
for lang in "${languages[@]}"; do
  for key in Name GenericName Comment; do
    grep -q "^$key\[$lang\]=." "$desktop" || fail "the desktop entry has no ${key}[$lang]"
  done
  grep -q "<summary xml:lang=\"$lang\">[^<]" "$metainfo" || fail "the metadata has no summary in $lang"
done
german_comment=$(sed -n 's/^Comment\[de\]=//p' "$desktop")
[[ -n "$german_comment" && "$german_comment" != "$(desktop_key Comment)" ]] ||
  fail "the desktop entry's German comment is missing or English: $german_comment"
german_summary=$(grep -A1 -x 'msgid "Plot and animate two damped oscillators"' po/de.po | sed -n 's/^msgstr "\(.\+\)"$/\1/p')
[[ -n "$german_summary" ]] || fail "po/de.po does not translate the metadata's summary"
grep -qF "<summary xml:lang=\"de\">$german_summary</summary>" "$metainfo" ||
  fail "the metadata's German summary is not po/de.po's: $german_summary"

# The screenshots are the README's pictures of the desktop program (the
# browser's, the phone's and the tablet's are the web page's, not the
# package's; parameters-de.png and its like are a window again in another
# language), each with a caption, at the size the picture has; software
# centres fetch them from the home page.
mapfile -t shots < <(grep -o '<image type="source" width="[0-9]*" height="[0-9]*">https://vibrelo.org/images/[a-z-]*\.png</image>' "$metainfo" |
  sed 's/.*width="\([0-9]*\)" height="\([0-9]*\)">https:\/\/vibrelo.org\/images\/\(.*\)<\/image>/\3 \1 \2/')
mapfile -t pictures < <(grep -o '(docs/images/[a-z-]*\.png)' README.md | tr -d '()' | sed 's|docs/images/||' |
  grep -vx -e browser.png -e phone.png -e tablet.png | grep -vE -- '-[a-z]{2}\.png$')
((${#shots[@]} == ${#pictures[@]})) || fail "the metadata has ${#shots[@]} screenshots, the README ${#pictures[@]} pictures"
for shot in "${shots[@]}"; do
  read -r name width height <<<"$shot"
  [[ " ${pictures[*]} " == *" $name "* ]] || fail "the screenshot $name is not a picture of the README"
  kind=$(file -b "docs/images/$name")
  [[ "$kind" == "PNG image data, $width x $height,"* ]] || fail "the screenshot $name is $kind, not $width x $height"
done
captions=$(grep -c '<caption>[^<]' "$metainfo")
((captions == ${#shots[@]})) || fail "$captions captions for ${#shots[@]} screenshots"

step "checking the icons"
# Every bitmap is rendered from the one SVG, square, at its folder's size.
for size in "${icon_sizes[@]}"; do
  png=$stage/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
  kind=$(file -b "$png")
  [[ "$kind" == "PNG image data, $size x $size,"* ]] || fail "the ${size}x$size icon is $kind"
  rsvg-convert --width="$size" --height="$size" --format=png \
    "$stage/usr/share/icons/hicolor/scalable/apps/$app_id.svg" >"$work/icon.png"
  cmp -s "$png" "$work/icon.png" || fail "the ${size}x$size icon is not the SVG's rendering"
done

step "checking the licence, the copyright file and the changelog"
# One holder of the copyright everywhere: the licence names it, and the
# package's copyright file, its maintainer, the metadata, the manual page and
# the About box name the same.
holder=$(sed -n 's/^Copyright (c) 2026 //p' LICENSE)
[[ -n "$holder" ]] || fail "LICENSE names no holder of the copyright for 2026"
grep -q '^MIT License$' LICENSE || fail "LICENSE is not the MIT licence"
copyright=$stage/usr/share/doc/vibrelo/copyright
# Debian's machine-readable form: a header paragraph, then the files' paragraph.
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "the copyright file is not in the machine-readable format"
grep -qx "Copyright: 2026 $holder" "$copyright" || fail "the copyright file does not name $holder"
grep -qx 'License: MIT' "$copyright" || fail "the copyright file does not give the MIT licence"
grep -qF ' Permission is hereby granted, free of charge' "$copyright" || fail "the copyright file lacks the licence's text"
grep -qF "<project_license>MIT</project_license>" "$metainfo" || fail "the metadata gives no MIT project licence"
grep -qF "<metadata_license>" "$metainfo" || fail "the metadata gives no licence of its own"
grep -qF "<name>$holder</name>" "$metainfo" || fail "the metadata's developer is not $holder"
grep -qF '<developer id="org.vibrelo">' "$metainfo" || fail "the metadata's developer has no id"
grep -qF "\"$holder, vibrelo.org\"" resources/resources.cpp || fail "the About box does not name $holder"
release_date=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' "$metainfo" | head -n 1)
release_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
gzip -dc "$stage/usr/share/doc/vibrelo/changelog.gz" >"$work/changelog"
changelog_version=$(sed -n '1s/^vibrelo (\([^)]*\)) .*/\1/p' "$work/changelog")
[[ "$changelog_version" == "$release_version" ]] ||
  fail "the changelog's newest entry is $changelog_version, the metadata's release $release_version"
changelog_date=$(sed -n 's/^ -- .*>  //p' "$work/changelog" | head -n 1)
[[ "$(date -u -d "$changelog_date" +%F)" == "$release_date" ]] ||
  fail "the changelog's newest entry is of $changelog_date, the release of $release_date"

step "checking the manual page"
if [[ "$manpage" == *.gz ]]; then
  gzip -dc "$manpage" >"$work/vibrelo.1"
else
  cp "$manpage" "$work/vibrelo.1"
fi
for section in NAME SYNOPSIS DESCRIPTION KEYS FORMULA FILES '"EXIT STATUS"' AUTHORS COPYRIGHT '"SEE ALSO"'; do
  grep -q "^\.SH $section\$" "$work/vibrelo.1" || fail "the manual page has no section $section"
done
lint=$(mandoc -Tlint "$work/vibrelo.1" 2>&1) || fail "mandoc -Tlint: $lint"
# The page is the release's: its date and version are the metadata's.
read -r th_date th_version < <(sed -n 's/^\.TH VIBRELO 1 \([0-9-]*\) "Vibrelo \([^"]*\)".*/\1 \2/p' "$work/vibrelo.1")
[[ "${th_date:-}" == "$release_date" ]] || fail "the manual page is dated ${th_date:-nothing}, the release $release_date"
[[ "${th_version:-}" == "$release_version" ]] || fail "the manual page is of version ${th_version:-none}"
grep -qF "Copyright 2026 $holder." "$work/vibrelo.1" || fail "the manual page does not name $holder"
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$work/vibrelo.1" 2>&1)
  [[ -z "$warnings" ]] || fail "groff warns about the manual page: $warnings"
fi

# ---- cpack: the Debian package.
step "making the Debian package"
packages=$root/$build/deb
rm -rf "$packages"
cpack --config "$build/CPackConfig.cmake" -B "$packages" >/dev/null
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
deb=$packages/vibrelo_${version}_${arch}.deb
ddeb=$packages/vibrelo-dbgsym_${version}_${arch}.ddeb
[[ -n "$version" && -f "$deb" ]] || fail "cpack made no vibrelo_${version}_${arch}.deb: $(ls "$packages")"
[[ -f "$ddeb" ]] || fail "cpack made no debug package vibrelo-dbgsym_${version}_${arch}.ddeb: $(ls "$packages")"

step "checking $(basename "$deb")"
field() {
  dpkg-deb -f "$deb" "$1"
}
[[ "$(field Package)" == vibrelo ]] || fail "the package is called $(field Package)"
[[ "$(field Version)" == "$version" ]] || fail "the package's version is $(field Version), not $version"
[[ "$(field Architecture)" == "$arch" ]] || fail "the package's architecture is $(field Architecture)"
[[ "$(field Section)" == science ]] || fail "the package's section is $(field Section)"
[[ "$(field Maintainer)" == "$holder <"*@*">" ]] || fail "the package's maintainer is $(field Maintainer)"
[[ "$version" == "$release_version" ]] || fail "the package is version $version, the metadata's release $release_version"
[[ -n "$(field Description)" ]] || fail "the package has no description"
depends=$(field Depends)
# Names taken from the libraries the program links, not written by hand.
depends_names=$(tr ',|' '\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for dependency in libqt6widgets6 libc6 libstdc++6; do
  grep -qxF "$dependency" <<<"$depends_names" || fail "Depends does not name $dependency: $depends"
done
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb cannot read the package's control information"

# Debian's own judge of a package, given both packages at once as they come
# from one source: not a tag, pedantic, informational and experimental ones
# included.
lintian --pedantic -I -E --tag-display-limit 0 "$deb" "$ddeb" >"$work/lintian.log" 2>&1 ||
  fail "lintian fails: $(cat "$work/lintian.log")"
lintian_tags=$(grep -E '^[EWIPXCO]: ' "$work/lintian.log" || true)
[[ -z "$lintian_tags" ]] || fail "lintian: $lintian_tags"
step "lintian --pedantic: no tags"

# Hardened as dpkg-buildflags has Debian's packages built: immediate binding,
# a position-independent executable, the C library's checked functions.
mkdir "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
program=$work/deb/usr/bin/vibrelo
# (Whole outputs read first: grep -q stopping early would fail the pipe.)
dynamic=$(readelf -d "$program")
grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "the program is not linked with -z now"
header=$(readelf -h "$program")
grep -q 'DYN (Position-Independent Executable' <<<"$header" || fail "the program is not a PIE"
symbols=$(readelf --dyn-syms -W "$program")
grep -q '__[a-z_]*_chk@' <<<"$symbols" || fail "the program calls no fortified function"
# Every object of the program was compiled with stack-clash and (on x86)
# control-flow protection, whether or not this release's dpkg-buildflags
# gives them.
commands=$build/compile_commands.json
cpu=$(dpkg-architecture -qDEB_HOST_ARCH_CPU)
wanted=(-fstack-clash-protection)
if [[ "$cpu" == amd64 || "$cpu" == i386 ]]; then
  wanted+=(-fcf-protection)
fi
for flag in "${wanted[@]}"; do
  unprotected=$(python3 -c '
import json, sys
for entry in json.load(open(sys.argv[1])):
    if sys.argv[2] not in entry["command"].split():
        print(entry["file"])
' "$commands" "$flag")
  [[ -z "$unprotected" ]] || fail "compiled without $flag: $unprotected"
done
# hardening-check judges the program. Its control-flow test reads the
# executable's IBT and SHSTK marking, which the linker gives only when every
# object linked carries it; the C library's start files (Scrt1.o, crti.o)
# of Debian 12 and 13 carry none, so there no program can pass that test,
# Debian's own included. There the marking of the program's own objects
# stands for it.
hardening_skip=()
if [[ "$cpu" == amd64 || "$cpu" == i386 ]]; then
  start_notes=$(readelf -n "$(c++ -print-file-name=Scrt1.o)" 2>/dev/null || true)
  if ! grep -q 'x86 feature: IBT, SHSTK' <<<"$start_notes"; then
    hardening_skip=(--nocfprotection)
    while IFS= read -r -d '' object; do
      notes=$(readelf -n "$object")
      grep -q 'x86 feature: IBT, SHSTK' <<<"$notes" || fail "$object is not marked for IBT and SHSTK"
    done < <(find "$build" -name '*.o' -print0)
    step "the C library's start files carry no control-flow marking: hardening-check's control-flow test is left out, the objects' own marking checked"
  fi
fi
# Branch protection (BTI and PAC) is an AArch64 feature; Debian 13's
# hardening-check asks for it on every architecture.
# (The help is read whole first: grep -q would end the pipe early, and under
# pipefail hardening-check's broken pipe would read as no such option.)
hardening_help=$(hardening-check --help 2>&1 || true)
if [[ "$cpu" != arm64 ]] && grep -q -- --nobranchprotection <<<"$hardening_help"; then
  hardening_skip+=(--nobranchprotection)
fi
hardening-check "${hardening_skip[@]}" "$program" >"$work/hardening.log" 2>&1 ||
  fail "hardening-check: $(cat "$work/hardening.log")"
step "hardening-check: $(grep -c ': yes' "$work/hardening.log") of its tests pass: $(tr -s ' \n' ' ' <"$work/hardening.log")"

# The debugging information is in the debug package, found by the
# program's build id; the program is stripped and names its debug file.
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: \([0-9a-f]*\)$/\1/p')
[[ -n "$build_id" ]] || fail "the program has no build id"
[[ "$(dpkg-deb -f "$ddeb" Build-Ids)" == "$build_id" ]] || fail "the debug package is not for build id $build_id"
[[ "$(dpkg-deb -f "$ddeb" Depends)" == "vibrelo (= $version)" ]] || fail "the debug package does not depend on vibrelo $version"
dpkg-deb -x "$ddeb" "$work/ddeb"
debug_file=$work/ddeb/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[[ -f "$debug_file" ]] || fail "the debug package has no usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
program_sections=$(readelf -S -W "$program")
debug_sections=$(readelf -S -W "$debug_file")
for section in .symtab .debug_info .comment; do
  ! grep -qF " $section " <<<"$program_sections" || fail "the packaged program keeps $section"
done
for section in .symtab .debug_info .debug_line; do
  grep -qF " $section " <<<"$debug_sections" || fail "the debug file has no $section"
done
grep -qF " .gnu_debuglink " <<<"$program_sections" || fail "the program does not name its debug file"
# The debug file is the program's: its line table names the program's sources,
# by their path in the checkout, not in the build folder.
lines=$(objdump --dwarf=rawline "$debug_file" 2>/dev/null)
grep -q 'mainwnd' <<<"$lines" || fail "the debug file's line table does not name the program's sources"
build_paths=$(strings -a "$program" "$debug_file" | grep -F "$root" | sort -u | head -n 5 || true)
[[ -z "$build_paths" ]] || fail "the packages name the build's folder $root: $build_paths"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$work/contents"
for file in "${installed_files[@]}" "${manpage#"$stage/"}"; do
  grep -qxF "$file" "$work/contents" || fail "the package does not hold $file"
done
# Nothing but the program and its desktop files: no headers, static libraries
# or test programs of the build.
unexpected=$(grep -v '/$' "$work/contents" | grep -vxF -f <(printf '%s\n' "${installed_files[@]}" \
  "${manpage#"$stage/"}") || true)
[[ -z "$unexpected" ]] || fail "the package holds files it should not: $unexpected"

# ---- The package rebuilt elsewhere: the same bytes at another path and
# from the source tarball without network; Debian's build options.
tests/package/rebuild.sh "$packages"

# ---- apt: the package on this machine, as a user would install it.
if ((EUID != 0)) || [[ ! -f /etc/debian_version ]]; then
  step "not root on Debian: the package is not installed"
  step "PASS"
  exit 0
fi
# A vibrelo package the user installed stays as it is: the test neither
# replaces nor removes what it did not install itself.
present=$(dpkg-query -W -f='${db:Status-Status} ${Version}' vibrelo 2>/dev/null || true)
if [[ "$present" == installed* ]]; then
  step "vibrelo ${present#installed } is installed on this machine: it is left as it is, and the package is not installed"
  step "PASS"
  exit 0
fi

# The end-to-end tests compare the program's window with the plot that the
# reference renderer draws; it comes from the test build.
step "building the reference renderer"
scripts/build.sh debug --target vibrelo_plotref
plotref=$root/build/debug/tests/vibrelo_plotref

step "installing the package with apt"
# From here on the package is this test's own, and it goes again however
# the test ends; apt-get purge also takes what a failed install left behind.
# apt waits for a dpkg lock another install holds rather than failing.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
remove_package() {
  "${apt[@]}" purge -y vibrelo >/dev/null || true
}
trap 'remove_package; rm -rf "$work"' EXIT
(cd "$packages" && "${apt[@]}" install -y "./$(basename "$deb")") ||
  fail "apt-get cannot install the package"
[[ "$(dpkg-query -W -f='${Version}' vibrelo)" == "$version" ]] || fail "apt did not install version $version"
[[ -x /usr/bin/vibrelo ]] || fail "/usr/bin/vibrelo is not installed"
[[ -f /usr/share/man/man1/$(basename "$manpage") ]] || fail "the manual page is not installed"
if command -v man >/dev/null; then
  man -w vibrelo >/dev/null 2>&1 || fail "man does not find the vibrelo manual page"
fi
[[ -f /usr/share/applications/$app_id.desktop ]] || fail "the desktop entry is not installed"

step "running the end-to-end tests against /usr/bin/vibrelo"
# What installing changes: the program built with the distribution's flags,
# found on PATH, its desktop entry, its plugins and the accessibility bridge
# from the system's Qt. The tests that drive the same code at length (the
# monkey, the huge windows, Orca, every language's pictures) run against the
# debug and sanitizer builds; here each language is checked by the installed
# program's own words. The page's tests read the web build.
shopt -s nullglob
e2e_tests=(tests/e2e/test_*.py)
((${#e2e_tests[@]} > 0)) || fail "no end-to-end tests found"
for test in "${e2e_tests[@]}"; do
  case "$(basename "$test" .py)" in
    test_page_* | test_monkey | test_memory | test_screen_reader | test_languages) continue ;;
  esac
  python3 "$test" --binary /usr/bin/vibrelo --plotref "$plotref" || fail "$test fails against the installed program"
done
# Every language of po/LINGUAS reaches the installed program: its --help is
# the PO file's, not the English.
english=$(LANG=C.UTF-8 LANGUAGE='' /usr/bin/vibrelo --help | head -1)
while read -r lang; do
  [[ -z "$lang" || "$lang" == \#* ]] && continue
  said=$(LANG="$lang.UTF-8" LANGUAGE='' LC_ALL='' LC_MESSAGES='' /usr/bin/vibrelo --help | head -1)
  [[ -n "$said" && "$said" != "$english" ]] || fail "the installed program's --help is not in $lang: $said"
done <po/LINGUAS

step "removing the package"
"${apt[@]}" purge -y vibrelo >/dev/null || fail "apt-get cannot remove the package"
[[ ! -e /usr/bin/vibrelo ]] || fail "/usr/bin/vibrelo is still there after removal"
trap 'rm -rf "$work"' EXIT

step "PASS"
