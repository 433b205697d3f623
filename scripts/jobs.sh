# SPDX-License-Identifier: MIT
# Sourced by the scripts that build or test: sets jobs to the machine's
# cores, at most 8, so that one run leaves room for the rest of the machine.
jobs=$(nproc)
if ((jobs > 8)); then
  jobs=8
fi
