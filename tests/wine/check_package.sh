#!/bin/sh
# check_package.sh PACKAGE_WINDOWS WIN32_BUILD OUT PAGE MODULE...
#
# Builds the Windows package from the simulator's build (PACKAGE_WINDOWS WIN32_BUILD OUT) and
# reads the entries of its zip (zip -sf): one top folder holding the triple INS's store
# folder vantor/ with nothing in it, gauges/<module>.dll for every MODULE, the install page,
# and exactly the panel configurations (`panels\<name>.cfg`) and wave files (`<name>.wav`,
# braces as in `a_{b,c}.wav`) that the install page PAGE names. Exit 77 (skipped) when the
# simulator's build is not there.
package=$1 build=$2 out=$3 page=$4
shift 4
if [ ! -d "$build/gauges" ]; then
  echo "no simulator build in $build (cmake --preset win32 && cmake --build --preset win32): skipped"
  exit 77
fi
rm -rf "$out"
"$package" "$build" "$out" || { echo "tools/package-windows failed"; exit 1; }
zip=$(ls "$out"/*.zip)
entries=$(zip -sf "$zip" | sed -n 's/^  //p')
top=$(printf '%s\n' "$entries" | head -n 1)
status=0
fail() { echo "$*"; status=1; }

case "$top" in
  solvane-gauges-*/) ;;
  *) fail "the package's first entry is $top, not its one folder solvane-gauges-<version>/" ;;
esac
printf '%s\n' "$entries" | grep -v -q -F "$top" && fail "entries outside $top:" $(printf '%s\n' "$entries" | grep -v -F "$top")
printf '%s\n' "$entries" | grep -q -x -F "${top}vantor/" || fail "no empty folder vantor/ in the package"
inside=$(printf '%s\n' "$entries" | grep -F "${top}vantor/" | grep -v -x -F "${top}vantor/")
[ -z "$inside" ] || fail "vantor/ is not empty: $inside"
for m in "$@"; do
  printf '%s\n' "$entries" | grep -q -x -F "${top}gauges/$m.dll" || fail "no gauges/$m.dll in the package"
done
printf '%s\n' "$entries" | grep -q -x -F "${top}install-windows.md" || fail "no install-windows.md in the package"

# The names in a brace pattern, one a line (a subshell each, so that nothing is shared).
expand() (
  case "$1" in
    *\{*\}*)
      before=${1%%\{*} rest=${1#*\{}
      choices=${rest%%\}*} after=${rest#*\}}
      for choice in $(printf '%s' "$choices" | tr ',' ' '); do expand "$before$choice$after"; done ;;
    *) printf '%s\n' "$1" ;;
  esac
)
# The page's names of one kind against the package's files of that kind.
compare() {
  kind=$1 named=$2 held=$3
  for f in $(printf '%s\n' "$named" | sort -u); do
    printf '%s\n' "$held" | grep -q -x -F "$f" || fail "the page names $kind $f, which the package does not hold"
  done
  for f in $held; do
    printf '%s\n' "$named" | grep -q -x -F "$f" || fail "the package holds $kind $f, which the page does not name"
  done
}
panels=$(grep -o '`panels\\[a-z0-9_]*\.cfg`' "$page" | sed 's/^`panels\\//; s/`$//')
[ -n "$panels" ] || fail "the page names no panel configuration"
compare "panel configuration" "$panels" "$(printf '%s\n' "$entries" | sed -n "s|^${top}panels/\(..*\)|\1|p")"
waves=$(grep -o '`[a-z0-9_{},]*\.wav`' "$page" | tr -d '`' | while read -r w; do expand "$w"; done)
[ -n "$waves" ] || fail "the page names no wave file"
compare "wave file" "$waves" "$(printf '%s\n' "$entries" | sed -n "s|^${top}sound/\(..*\)|\1|p")"

[ $status -eq 0 ] && echo "$zip holds the empty vantor/, $# DLLs, the page and the panels and waves it names"
exit $status
