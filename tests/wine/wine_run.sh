#!/bin/sh
# wine_run.sh WINE PREFIX PROGRAM [ARGS...]
# Runs a 32-bit Windows program of the test build under Wine in the build's own 32-bit prefix
# (WINEARCH=win32: a prefix of 32-bit Windows; a plain one that a Wine with wine64 beside it
# makes is 64-bit Windows, which runs the 32-bit programs as well), on a headless X server of
# its own (windows and DirectInput need a display), with Wine's own diagnostics off (or those
# SOLVANE_WINEDEBUG names). The program's exit code is the result. Wine's debugger is kept
# from starting when a program crashes: it would wait for ever, and the test with it until
# its timeout; without it the crash ends the run at once.
wine=$1 prefix=$2
shift 2
export WINEARCH=win32 WINEPREFIX="$prefix" WINEDEBUG="${SOLVANE_WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY
exec xvfb-run -a -s "-screen 0 1024x768x24" "$wine" "$@"
