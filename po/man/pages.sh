#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The translated manual pages, made by po4a from po/man/po4a.cfg without
# touching the sources (Debian's po4a, groff and man-db):
#   po/man/pages.sh OUTDIR        writes OUTDIR/<language>/vibrelo.1.gz for
#                                 every language whose translation is whole
#   po/man/pages.sh check OUTDIR  fails unless every language's page is made
#                                 (all of its text translated) and groff and
#                                 man render it without a single warning
set -euo pipefail

mode=build
if [[ "$1" == check ]]; then
  mode=check
  shift
fi
out=$1
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
config=$src/po/man/po4a.cfg
read -r -a languages < <(sed -n 's/^\[po4a_langs\][[:space:]]*//p' "$config")

mkdir -p "$out"
# The pages are made again on every run (--force): po4a compares times, and
# a page left out last time would otherwise leave the old one standing.
rm -rf "${out:?}/man"
# po4a names each page it leaves out; its other chatter is of no use here.
log=$(cd "$src" && po4a --no-update --force --srcdir "$src" --destdir "$out" "$config" 2>&1) || {
  printf '%s\n' "$log" >&2
  exit 1
}

failed=0
for lang in "${languages[@]}"; do
  page=$out/man/$lang/vibrelo.1
  mkdir -p "$out/$lang"
  rm -f "$out/$lang/vibrelo.1.gz"
  if [[ ! -f "$page" ]]; then
    # Not all of the page is translated: po4a's own line says how much.
    echo "manual page: no $lang page: $(grep -i "po/man/$lang.po\|$lang/vibrelo.1" <<<"$log" | head -n 1)" >&2
    failed=1
    continue
  fi
  # groff hyphenates with English patterns unless told otherwise: German
  # and French get their own (groff has them), the other languages none, as
  # English breaks would be wrong in their words.
  case "$lang" in
    de*) prologue='.hla de\n.hpf hyphen.den' ;;
    fr*) prologue='.hla fr\n.hpf hyphen.fr' ;;
    zh* | ja*) prologue='.nh\n.ad l' ;;
    *) prologue='.nh' ;;
  esac
  case "$lang" in
    zh* | ja*)
      # Chinese and Japanese put no spaces between words, and groff 1.22
      # breaks lines only at spaces: a break point (\:) between two of
      # their characters, none before a closing mark or after an opening
      # one, and lines set flush left (above), as there are no spaces to
      # stretch.
      perl -CSD -i -pe '
        my $c = qr/[\p{Han}\p{Hiragana}\p{Katakana}\x{30FC}\x{3000}-\x{303F}\x{FF01}-\x{FF60}]/;
        s/(?<=$c)(?<![\x{FF08}\x{300C}\x{300E}\x{3010}\x{3008}\x{300A}])(?=$c)(?![\x{FF0C}\x{3002}\x{3001}\x{FF1B}\x{FF1A}\x{FF01}\x{FF1F}\x{FF09}\x{300D}\x{300F}\x{3011}\x{3009}\x{300B}\x{30FC}\x{3005}])/\\:/g;
      ' "$page"
      ;;
  esac
  PROLOGUE=$prologue perl -i -pe '$_ .= "$ENV{PROLOGUE}\n" =~ s/\\n/\n/gr if /^\.TH /' "$page"
  if [[ "$mode" == check ]]; then
    # Every warning groff knows (-ww), then the page as man shows it.
    warnings=$(groff -k -man -Tutf8 -ww "$page" 2>&1 >/dev/null)
    warnings+=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [[ -n "$warnings" ]]; then
      printf 'manual page %s:\n%s\n' "$lang" "$warnings" >&2
      failed=1
    fi
  fi
  gzip -9 -n -c "$page" >"$out/$lang/vibrelo.1.gz"
done
if [[ "$mode" == check ]]; then
  # The page speaks the program's languages: a language added to po/LINGUAS
  # wants its manual too.
  program=$(sed 's/#.*//' "$src/po/LINGUAS" | tr -s ' \t' '\n' | sed '/^$/d' | sort)
  manual=$(printf '%s\n' "${languages[@]}" | sort)
  if [[ "$program" != "$manual" ]]; then
    echo "manual page: po/man/po4a.cfg's languages differ from po/LINGUAS:" >&2
    diff <(echo "$program") <(echo "$manual") >&2 || true
    failed=1
  fi
  exit "$failed"
fi
