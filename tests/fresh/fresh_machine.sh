#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's two commands on a fresh Debian 12 (bookworm) or 13 (trixie):
# makes a minimal root (debootstrap --variant=minbase RELEASE), installs in
# it only what the README says a fresh system needs (git, to clone), clones
# this checkout's HEAD into it and there
#   1. runs scripts/run.sh against an Xvfb display started out here, until
#      the main window shows on that display (then ends the program), and
#   2. runs scripts/test.sh whole.
# It does this for each release asked for, as root, as a user with sudo, or
# both, each run in a root of its own so that each installs every package
# itself, all runs at once. It takes long (the whole test command, after
# installing every package from the network), so it is not part of
# scripts/test.sh: run it before a release and after changing
# scripts/deps.sh.
#
#   tests/fresh/fresh_machine.sh [--release bookworm|trixie|both]
#                                [--as root|user|both] [--mirror URL] [--keep]
#
# Without --release it tries both releases; without --as, both users.
#
# Must run as root on Debian (debootstrap, chroot, mounts). The roots are made
# under /var/tmp and removed at the end (--keep leaves them); every mount is
# undone on exit, whatever the outcome. Exits non-zero when a step fails.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
project=$PWD

as=both
release=both
mirror=http://deb.debian.org/debian
keep=0
while (($#)); do
  case "$1" in
    --as)
      as=$2
      shift 2
      ;;
    --release)
      release=$2
      shift 2
      ;;
    --mirror)
      mirror=$2
      shift 2
      ;;
    --keep)
      keep=1
      shift
      ;;
    *)
      echo "usage: tests/fresh/fresh_machine.sh [--release bookworm|trixie|both] [--as root|user|both]" \
        "[--mirror URL] [--keep]" >&2
      exit 2
      ;;
  esac
done
case "$as" in
  root | user | both) ;;
  *)
    echo "fresh: --as takes root, user or both" >&2
    exit 2
    ;;
esac
case "$release" in
  bookworm | trixie) releases=("$release") ;;
  both) releases=(bookworm trixie) ;;
  *)
    echo "fresh: --release takes bookworm, trixie or both" >&2
    exit 2
    ;;
esac
case "$as" in
  both) whos=(root user) ;;
  *) whos=("$as") ;;
esac
# Each run by its release and user: bookworm-root, trixie-user, ...
runs=()
for rel in "${releases[@]}"; do
  for who in "${whos[@]}"; do
    runs+=("$rel-$who")
  done
done

say() {
  echo "fresh[$(date +%T)]: $*" >&2
}
fail() {
  echo "fresh: FAIL: $*" >&2
  exit 1
}

((EUID == 0)) || fail "run as root: debootstrap, chroot and mounts need it"
# debootstrap and, for the display out here, Xvfb and xdotool.
scripts/deps.sh fresh

work=$(mktemp -d /var/tmp/vibrelo-fresh.XXXXXX)
roots=()
for run in "${runs[@]}"; do
  roots+=("$work/$run")
done
xvfb_pids=()
declare -A displays=()
bundle=$work/vibrelo.bundle

# Undo the mounts under one root, innermost first. Returns non-zero when any
# stays, so that nothing ever deletes through a mount into this machine.
unmount_root() {
  local dir=$1 mounts
  mapfile -t mounts < <(findmnt -rn -o TARGET | grep -E "^$dir(/|$)" | sort -r)
  for mount in "${mounts[@]}"; do
    umount -R "$mount" 2>/dev/null || umount -R -l "$mount" 2>/dev/null || true
  done
  ! findmnt -rn -o TARGET | grep -qE "^$dir(/|$)"
}

cleanup() {
  local status=$?
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  local clean=1
  for dir in "${roots[@]}"; do
    # Processes a failed run left behind in the root (this script's chroots)
    # hold its mounts.
    for proc in /proc/[0-9]*; do
      if [[ "$(readlink "$proc/root" 2>/dev/null)" == "$dir" ]]; then
        kill "${proc#/proc/}" 2>/dev/null || true
      fi
    done
    unmount_root "$dir" || {
      echo "fresh: mounts under $dir remain; $work is kept" >&2
      clean=0
    }
  done
  # The logs stay readable after the roots go.
  local logs
  logs=/var/tmp/vibrelo-fresh-logs.$(date +%Y%m%d-%H%M%S)
  mkdir -p "$logs"
  cp "$work"/*.log "$logs"/ 2>/dev/null || true
  echo "fresh: the logs are in $logs" >&2
  if ((clean && !keep)); then
    rm -rf --one-file-system "$work"
  else
    echo "fresh: the roots are kept in $work" >&2
  fi
  exit "$status"
}
trap cleanup EXIT INT TERM

# ---- A display out here for each run, which its program draws on. Xvfb
# picks a free display and writes its number once it accepts clients. It
# holds the display's abstract socket name, which a root shares with this
# machine: no other X server, out here or in any root, can take its number
# while it runs, and the root's program reaches it by that name, so none of
# this machine's own X sockets is ever put into a root.
start_display() {
  local name=$1 number=
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/$name.display" >"$work/$name-xvfb.log" 2>&1 &
  xvfb_pids+=($!)
  until [[ -n "$number" ]]; do
    kill -0 "${xvfb_pids[-1]}" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/$name-xvfb.log")"
    sleep 0.2
    number=$(head -n 1 "$work/$name.display")
  done
  displays[$name]=:$number
}

git bundle create "$bundle" HEAD 2>/dev/null
head=$(git rev-parse --short HEAD)

# Runs a command in a root, as root or as the new user, in a login shell
# with a clean environment; with_display gives it that display.
with_display=
in_root() {
  local dir=$1 who=$2
  shift 2
  local env=(TERM=dumb LANG=C.UTF-8 ${with_display:+DISPLAY=$with_display})
  # Node reads the system's authorities, the network's own among them, only when told to.
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    env+=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
  fi
  if [[ "$who" == root ]]; then
    chroot "$dir" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin "${env[@]}" /bin/bash -lc "$*"
  else
    chroot "$dir" /usr/bin/env -i "${env[@]}" /usr/sbin/runuser -u newcomer -- \
      /usr/bin/env HOME=/home/newcomer PATH=/usr/bin:/bin /bin/bash -lc "$*"
  fi
}

# The main window's title ends in its suffix, from its one home (kTitle).
title_suffix=$(sed -n 's/.*kTitle = "\([^"]*\)".*/\1/p' "$project/mainwnd/mainwnd.h")
[[ -n "$title_suffix" ]] || { echo "fresh: no kTitle in mainwnd/mainwnd.h" >&2; exit 1; }

# The window's id once the main window shows on a display, or nothing.
main_window() {
  { DISPLAY=$1 xdotool search --onlyvisible --name "$title_suffix\$" 2>/dev/null || true; } | head -n 1
}

# One fresh machine: make it, set it up as a newcomer's, run the two commands.
fresh_run() {
  local run=$1 rel=${1%-*} who=${1##*-} dir=$work/$1 home log=$work/$1.log
  local started=$SECONDS

  say "$run: making a minimal Debian $rel in $dir"
  debootstrap --variant=minbase "$rel" "$dir" "$mirror" >"$work/$run-debootstrap.log" 2>&1 ||
    fail "$run: debootstrap failed: $(tail -n 5 "$work/$run-debootstrap.log")"
  mount -t proc proc "$dir/proc"
  mount --rbind /sys "$dir/sys"
  mount --make-rslave "$dir/sys"
  mount --rbind /dev "$dir/dev"
  mount --make-rslave "$dir/dev"
  # The network's name server, and this host's name as an installed system knows its own.
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  cp /etc/hosts "$dir/etc/hosts"
  # The certificate authorities this host's administrator added for its
  # network (a proxy that signs https itself, say), where a machine of that
  # network keeps them; ca-certificates takes them in when apt installs it.
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$dir/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$dir/usr/local/share/ca-certificates/"
  fi

  # What the README asks of a fresh system: git, to clone. A user also has
  # sudo, as a desktop install with a first user gives it.
  local setup="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends git"
  if [[ "$who" == user ]]; then
    setup+=" sudo && useradd -m -s /bin/bash newcomer &&
      echo 'newcomer ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/newcomer && chmod 0440 /etc/sudoers.d/newcomer"
    home=/home/newcomer
  else
    home=/root
  fi
  in_root "$dir" root "$setup" >"$log" 2>&1 || fail "$run: installing git failed: $(tail -n 5 "$log")"
  cp "$bundle" "$dir/tmp/vibrelo.bundle"
  chmod 0644 "$dir/tmp/vibrelo.bundle"
  in_root "$dir" "$who" "git clone -q /tmp/vibrelo.bundle $home/vibrelo" >>"$log" 2>&1 ||
    fail "$run: git clone failed: $(tail -n 5 "$log")"

  # 1. The run command, on the display out here.
  local display=${displays[$run]}
  say "$run: scripts/run.sh (installs, builds, starts the program on $display)"
  local run_started=$SECONDS
  with_display=$display in_root "$dir" "$who" "cd ~/vibrelo && scripts/run.sh" >"$work/$run-run.log" 2>&1 &
  local run_pid=$!
  local window=
  # Installing and building from nothing: allow an hour before giving up.
  while ((SECONDS - run_started < 3600)); do
    window=$(main_window "$display")
    [[ -n "$window" ]] && break
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 2
  done
  if [[ -z "$window" ]]; then
    wait "$run_pid" || true
    fail "$run: scripts/run.sh showed no main window: $(tail -n 20 "$work/$run-run.log")"
  fi
  local run_seconds=$((SECONDS - run_started))
  export DISPLAY=$display
  local state
  state=$(xwininfo -id "$window")
  grep -q 'Map State: IsViewable' <<<"$state" || fail "$run: the main window is not viewable"
  say "$run: the main window \"$(xdotool getwindowname "$window")\" showed after $run_seconds s"
  # The program is run.sh's last step (exec): ending it ends the command.
  local program
  program=$(xdotool getwindowpid "$window" || true)
  [[ -n "$program" && "$(readlink "/proc/$program/root")" == "$dir" ]] ||
    fail "$run: the main window is not of the program in $dir"
  kill "$program"
  wait "$run_pid" 2>/dev/null || true
  # The run command installs what building and running need, no test tool.
  local extra
  extra=$(in_root "$dir" root "dpkg-query -W -f='\${db:Status-Status} \${Package}\n' \
    valgrind xvfb xdotool clang lintian libgtest-dev imagemagick 2>/dev/null | grep '^installed' || true")
  [[ -z "$extra" ]] || fail "$run: scripts/run.sh installed test tools: $extra"

  # 2. The test command, whole.
  say "$run: scripts/test.sh"
  local test_started=$SECONDS
  if ! in_root "$dir" "$who" "cd ~/vibrelo && scripts/test.sh" >"$work/$run-test.log" 2>&1; then
    cp "$work/$run-test.log" "/var/tmp/vibrelo-fresh-$run-test.log"
    fail "$run: scripts/test.sh failed after $((SECONDS - test_started)) s (log in /var/tmp/vibrelo-fresh-$run-test.log): $(tail -n 20 "$work/$run-test.log")"
  fi
  say "$run: PASS at $head: window after $run_seconds s, test command $((SECONDS - test_started)) s, all $((SECONDS - started)) s"
}

# All at once, each in its own root: each installs everything itself.
for run in "${runs[@]}"; do
  start_display "$run"
  say "$run: display ${displays[$run]} for the run command"
done

pids=()
for run in "${runs[@]}"; do
  fresh_run "$run" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
# The runs were subshells: their roots are cleaned up here, on exit.
((status == 0)) || fail "see above"
say "PASS"
