#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Extracts every text the program shows into po/vibrelo.pot, the template
# translators start a language from, with the comments marked TRANSLATORS:
# beside the texts. Run it after a text in the sources changes, and commit
# the template with the change:
#   scripts/update-pot.sh          writes po/vibrelo.pot
#   scripts/update-pot.sh check    fails when po/vibrelo.pot is not up to date
# Needs xgettext (Debian's gettext).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
mode=${1:-write}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The sources in a fixed order, so that the template does not depend on the
# file system. N_ marks a table's text, PmText a text looked up at run time,
# PmTextIn one with a context, PmTextN a counted text.
mapfile -t sources < <(git ls-files 'platform/*.cpp' 'platform/*.h' 'resources/*.cpp' 'resources/*.h' 'mainwnd/*.cpp' 'mainwnd/*.h' \
  'anim/*.cpp' 'anim/*.h' 'parms/*.cpp' 'parms/*.h' 'shared/*.cpp' 'shared/*.h' 'startup/*.cpp' | LC_ALL=C sort)
xgettext --from-code=UTF-8 --language=C++ --add-comments=TRANSLATORS: --sort-by-file --no-wrap \
  --keyword= --keyword=N_ --keyword=PmText --keyword=PmTextIn:1c,2 --keyword=PmTextN:1,2 \
  --flag=N_:1:no-c-format --flag=PmText:1:no-c-format \
  --package-name=Vibrelo --package-version="$(sed -n 's/^project(vibrelo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
  --msgid-bugs-address=https://vibrelo.org/issues --copyright-holder="The Vibrelo developers" \
  --output="$out" "${sources[@]}"
# The page's words before the program has loaded, N_ marked in the script
# that writes them into the page (platform/web/page_texts.mjs).
xgettext --from-code=UTF-8 --language=JavaScript --add-comments=TRANSLATORS: --sort-by-file --no-wrap --join-existing \
  --keyword= --keyword=N_ --output="$out" platform/web/page_texts.mjs
# The launcher entry's Name, GenericName, Comment and Keywords, and the
# software centre's metadata by AppStream's own rules (Debian's appstream
# package; msgfmt --xml finds the same file and puts the translations back
# by it, keywords and release notes among them, which gettext's older rules
# miss), join the same template: a translator meets every text in one file.
xgettext --from-code=UTF-8 --sort-by-file --no-wrap --join-existing --output="$out" \
  resources/desktop/org.vibrelo.Vibrelo.desktop
xgettext --from-code=UTF-8 --sort-by-file --no-wrap --join-existing --output="$out" \
  --its=/usr/share/gettext/its/metainfo.its resources/desktop/org.vibrelo.Vibrelo.metainfo.xml
# A fixed header: xgettext's has the time of the run, which would change the
# template on every run.
header='# SPDX-License-Identifier: MIT
# The texts of Vibrelo, to be translated. Made by scripts/update-pot.sh.
# Copyright (C) The Vibrelo developers
#
#, fuzzy
msgid ""
msgstr ""
"Project-Id-Version: Vibrelo\n"
"Report-Msgid-Bugs-To: https://vibrelo.org/issues\n"
"Language: \n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\n"
'
made=$(mktemp)
trap 'rm -f "$out" "$made"' EXIT
{
  printf '%s\n' "$header"
  # xgettext's own header (the first entry) gives way to the fixed one.
  awk 'body { print } !body && /^$/ { body = 1 }' "$out"
} >"$made"

if [[ "$mode" == check ]]; then
  # Where a text stands in its file (the "#:" lines) moves with every edit
  # around it and tells a translator nothing new: the texts, their contexts
  # and comments must match.
  if ! cmp -s <(grep -v '^#: ' "$made") <(grep -v '^#: ' po/vibrelo.pot); then
    echo "po/vibrelo.pot is not up to date: run scripts/update-pot.sh" >&2
    diff -u po/vibrelo.pot "$made" >&2 || true
    exit 1
  fi
else
  cp "$made" po/vibrelo.pot
fi
