# SPDX-License-Identifier: MIT
# The long test language: every text and a copy of it in accented capitals,
# the copy without the mnemonic marker, before the key column.
h
s/\t.*//
s/~//g
s/[aA]/Å/g
s/[bB]/Ɓ/g
s/[cC]/Ç/g
s/[dD]/Ð/g
s/[eE]/É/g
s/[fF]/Ƒ/g
s/[gG]/Ĝ/g
s/[hH]/Ĥ/g
s/[iI]/Î/g
s/[jJ]/Ĵ/g
s/[kK]/Ķ/g
s/[lL]/Ĺ/g
s/[mM]/M/g
s/[nN]/Ñ/g
s/[oO]/Ö/g
s/[pP]/Þ/g
s/[qQ]/Q/g
s/[rR]/Ŕ/g
s/[sS]/Š/g
s/[tT]/Ŧ/g
s/[uU]/Û/g
s/[vV]/V/g
s/[wW]/Ŵ/g
s/[xX]/X/g
s/[yY]/Ý/g
s/[zZ]/Ž/g
G
s/^(.*)\n([^\t]*)(.*)$/\2 \1\3/
