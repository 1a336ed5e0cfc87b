#!/bin/sh
# Runs a Windows program under Wine in the given prefix: wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is made by wine-prefix.sh; a persistent wineserver keeps each start cheap.
prefix=$1
shift
export WINEPREFIX=$(realpath -m "$prefix")
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
# Debian's wine64 has no preloader to reserve Windows' fixed memory areas before the Linux loader
# places its own at random addresses; about one process start in several thousand then finds the
# shared user data page taken and the new process ends ("failed to map the shared user data"),
# which fails the CreateProcess that started it. Without address randomization the areas are
# always free; the programs started from here (and theirs) inherit that.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  exec setarch "$(uname -m)" -R wine "$@"
fi
exec wine "$@"
