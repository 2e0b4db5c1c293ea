#!/bin/sh
# The dependency check against includes planted in a scratch copy of what it reads: each
# forbidden include, whatever its form, fails the check with the planted file and line named
# (and nothing else named); each allowed one keeps it passing.
#
# usage: check_includes_test.sh SOURCE_DIR SCRATCH_DIR   (SCRATCH_DIR is emptied first)
set -u
src=${1:?usage: check_includes_test.sh SOURCE_DIR SCRATCH_DIR}
scratch=${2:?usage: check_includes_test.sh SOURCE_DIR SCRATCH_DIR}
check=$(cd "$(dirname "$0")" && pwd)/check_includes.sh
src=$(cd "$src" && pwd) || exit 2
case "$scratch" in
    "$src" | "$src/" | / | "") echo "refusing to empty $scratch"; exit 2 ;;
esac
rm -rf "$scratch" && mkdir -p "$scratch" || exit 2
scratch=$(cd "$scratch" && pwd)
tree=$scratch/tree
mkdir "$tree" && sh "$check" --files "$src" | (cd "$src" && tar -cf - -T -) | tar -xf - -C "$tree" || exit 2

status=0
run_case() {  # expectation, then file and content pairs; the last file is the one named
    expect=$1
    shift
    planted=""
    named=""
    content=""
    while [ $# -ge 2 ]; do
        mkdir -p "$tree/$(dirname "$1")"
        printf '%b' "$(printf '%s' "$2" | sed "s|@TOP@|$tree|g")" >"$tree/$1"
        planted="$planted $1"
        named=$1
        content=$2
        shift 2
    done
    out=$(sh "$check" "$tree" 2>&1)
    rc=$?
    # The copy as it was: the planted files go, and the folders made for them (the copy
    # holds no empty folder of its own).
    for f in $planted; do
        rm -f "$tree/$f"
        rmdir -p "$(dirname "$tree/$f")" 2>/dev/null
    done
    case $expect in
        fails) want="^$named:[0-9]+: includes " ;;
        norule) want="^$named: .* has no rule " ;;
        keeps) want="" ;;
    esac
    if [ -z "$want" ]; then
        [ $rc -eq 0 ] && return
        problem="the check failed on an allowed include"
    elif [ $rc -ne 1 ]; then
        problem="the check passed (exit $rc)"
    elif ! printf '%s\n' "$out" | grep -qE "$want"; then
        problem="the check did not name $named"
    elif printf '%s\n' "$out" | grep -vqE "^$named:"; then
        problem="the check named more than $named"
    else
        return
    fi
    echo "FAILED ($problem): $named: $content"
    printf '%s\n' "$out" | sed 's/^/    /'
    status=1
}

# The unchanged copy keeps the rule.
run_case keeps

# expectation | file | content (printf %b; @TOP@ is the copy's absolute path) [| file | content]
while IFS='|' read -r expect f1 c1 f2 c2; do
    case $expect in '' | '#'*) continue ;; esac
    if [ -n "$f2" ]; then run_case "$expect" "$f1" "$c1" "$f2" "$c2"; else run_case "$expect" "$f1" "$c1"; fi
done <<'CASES'
# every form of include, from a gauge subsystem into another
fails|cockpit/planted.h|#include <trinav/tokens.h>\n
fails|cockpit/planted.h|#include "../waynav/tokens.h"\n
fails|cockpit/planted.h|#include "trafficvsi/tcas_display.h"\n
fails|cockpit/planted.h|  #   include   "horizon3/attitude.h"\n
fails|cockpit/planted.h|#\tinclude\t<waynav/route.h>\n
fails|cockpit/planted.h|#include"waynav/route.h"\n
fails|cockpit/planted.h|#include "./trinav/tokens.h"\n
fails|cockpit/deeper/planted.cpp|#include "../../waynav/tokens.h"\n
fails|cockpit/planted.h|#include "../cockpit/../waynav/tokens.h"\n
fails|cockpit/planted.h|#include <cockpit/../trinav/tokens.h>\n
fails|cockpit/planted.h|#include "..\\waynav\\tokens.h"\n
fails|cockpit/planted.h|#include "@TOP@/waynav/tokens.h"\n
fails|cockpit/planted.h|/* why */ #include "waynav/tokens.h"\n
fails|cockpit/planted.h|# /* why */ include "waynav/tokens.h"\n
fails|cockpit/planted.h|/* a comment\n   that ends here */ #include "waynav/tokens.h"\n
fails|cockpit/planted.h|%:include <waynav/tokens.h>\n
fails|cockpit/planted.h|#include_next <waynav/tokens.h>\n
fails|cockpit/planted.h|#include \\\n    "waynav/tokens.h"\n
fails|cockpit/planted.h|#include "waynav/tokens.h"\r\n
fails|cockpit/planted.h|#include "Waynav/Tokens.h"\n
fails|cockpit/planted.h|#include "waynav/no_such_file.h"\n
fails|cockpit/planted.h|#include "../../somewhere/else.h"\n
fails|cockpit/planted.cpp|int planted = 0;\n#include "host/host.h"\n
# what each folder reaches
fails|frame/planted.h|#include "cockpit/cockpit_template.h"\n
fails|frame/planted.h|#include "host/host.h"\n
fails|platform/planted.h|#include "frame/gauge_records.h"\n
fails|platform/win32/planted.rc|#include "frame/gauge_records.h"\n
fails|outside/planted.h|#include "cockpit/wiper.h"\n
fails|outside/gaugesound/planted.cpp|#include "host/host.h"\n
fails|world/planted.cpp|#include "host/host.h"\n
fails|world/planted.cpp|#include "outside/gaugesound/engine.h"\n
fails|host/planted.cpp|#include "cockpit/wiper.h"\n
fails|host/planted.cpp|#include "tests/support/strict_host.h"\n
fails|tools/planted.cpp|#include "host/host.h"\n
fails|standalone/planted.cpp|#include "outside/gaugesound/engine.h"\n
fails|runtime_gauges/planted.cpp|#include "cockpit/cockpit_template.h"\n
fails|trinav/planted.cpp|#include "bench/frame_report.h"\n
fails|cockpit/planted.h|#include "tests/support/strict_host.h"\n
fails|tests/support/planted.h|#include "host/host.h"\n
fails|tests/modules/planted.cpp|#include "cockpit/wiper.h"\n
fails|newgauge/CMakeLists.txt|solvane_gauge_module(NAME newgauge SOURCES a.cpp)\n|newgauge/a.cpp|#include "waynav/tokens.h"\n
norule|newfolder/planted.cpp|int planted = 0;\n
# allowed includes, and lines that are no include
keeps|cockpit/planted.h|#include "../frame/gauge_records.h"\n#include <cockpit/wiper.h>\n#include "wiper.h"\n#include <gtest/gtest.h>\n#include "cockpit_resources.h"\n#include FT_FREETYPE_H\n
keeps|cockpit/planted.cpp|const char* text = "#include \\"waynav/tokens.h\\"";\n// see waynav/tokens.h\n
keeps|host/planted.cpp|#include "world/aircraft.h"\n#include "outside/gaugesound/engine.h"\n#include "../platform/files.h"\n
keeps|tests/host/planted.cpp|#include "host/host.h"\n#include "cockpit/wiper.h"\n
keeps|bench/planted.cpp|#include "host/host.h"\n
keeps|fuzz/planted.cpp|#include "host/host.h"\n
keeps|newgauge/CMakeLists.txt|solvane_gauge_module(NAME newgauge SOURCES a.cpp)\n|newgauge/a.cpp|#include "frame/gauge_records.h"\n#include "newgauge/a.h"\n
CASES
[ $status -eq 0 ] && echo "the dependency check fails on every planted forbidden include"
exit $status
