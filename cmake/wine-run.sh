#!/bin/sh
# Runs a Windows program under Wine in the given prefix: wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is made by wine-prefix.sh; a persistent wineserver keeps each start cheap.
prefix=$1
shift
export WINEPREFIX=$(realpath -m "$prefix")
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
