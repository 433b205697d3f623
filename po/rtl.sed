# SPDX-License-Identifier: MIT
# The right-to-left test language: every text, before its key column, held
# in right-to-left embedding (U+202B ... U+202C).
s/^([^\t]*)/‫\1‬/
