#!/usr/bin/env bash
# Runs a Windows program under Wine with the prefix of the Windows build folder (created on
# first use, which takes a few seconds) and without Wine's debug messages.
#   usage: wine-run.sh PROGRAM.exe [ARGUMENTS...]
# WINEPREFIX may be set by the caller; otherwise the prefix is build-windows/wine beside this
# script's repository.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build-windows/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# Never offer to download Mono or Gecko when the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$@"
