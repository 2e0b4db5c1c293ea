#!/bin/sh
# wine32_run.sh PREFIX PROGRAM [ARGS...]
# Runs a 32-bit Windows program of the simulator's build under 32-bit Wine (`wine`), in a
# 32-bit prefix of the build's own (WINEARCH=win32, made by its first run), on a headless X
# server of its own, with Wine's own diagnostics off (or those SOLVANE_WINEDEBUG names).
# The program's exit code is the result. Wine's debugger is kept from starting when a
# program crashes: it would wait for ever; without it the crash ends the run at once.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG="${SOLVANE_WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY
exec xvfb-run -a -s "-screen 0 1024x768x24" wine "$@"
