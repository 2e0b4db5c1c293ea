#!/bin/sh
# script_against_linux.sh WINE PREFIX LINUX_PANELHOST WINDOWS_PANELHOST PANEL SCRIPT ROOT STORE LIMIT
#                         [--in-folder FILE]... [--sounds DIR] [--no-outside] [ARG...]
# Runs an end-to-end script with the Linux panelhost and with the Windows one under Wine
# (wine_run.sh; the ARGs go to the Windows one, such as --gauges DIR), each in a fresh working
# folder of its own under ROOT, and passes when both print the same and end with the same
# exit code. Both folders hold an empty "vantor" folder when STORE is 1, as the Linux tests
# give the store scripts; the Windows one holds a copy of each --in-folder FILE, as the
# simulator's main folder holds the libraries its DLLs load by name, and a copy of the wave
# files of DIR as its "sound" folder, as the package gives the simulator's main folder the
# sounds its DLLs play (a DLL plays only a file it finds). --no-outside: both
# panelhosts run with --outside none. The Windows panelhost draws nothing: the commands it skips are named on lines of
# their own ("FILE:LINE: snapshot skipped: ..."), which are shown here and left out of the
# comparison, as is the ", N skipped" of its closing line; each skipped expectation counts as
# passed, as it does where it holds on Linux. A script with a companion (<name>.root.sh
# beside it) runs in folders the companion makes ready and checks afterwards, as on Linux
# (tests/scripts/run_with_root.sh): the Linux run in a 3 GB address space, the Windows run
# (Wine with it) in LIMIT kilobytes.
wine=$1 prefix=$2 linux=$3 windows=$4 panel=$5 script=$6 root=$7 store=$8 windows_limit=$9
shift 9
copies="" sounds="" outside=""
while [ $# -gt 0 ]; do
    case $1 in
        --in-folder) copies="$copies $2"; shift 2 ;;
        --sounds) sounds=$2; shift 2 ;;
        --no-outside) outside="--outside none"; shift ;;
        *) break ;;
    esac
done
here=$(dirname "$0")
companion=${script%.script}.root.sh
# in_folder FOLDER LIMIT COMMAND...: the command, within the companion's run where there is one.
in_folder() {
    folder=$1 limit=$2
    shift 2
    if [ -x "$companion" ]; then
        "$here/../scripts/run_with_root.sh" "$companion" "$folder" "$limit" "$@"
    else
        "$@"
    fi
}
if [ ! -x "$linux" ]; then
    echo "no Linux panelhost at $linux to compare with: build the default preset first (cmake --build --preset default)"
    exit 1
fi
rm -rf "$root"
mkdir -p "$root/linux" "$root/windows"
if [ "$store" = 1 ]; then mkdir -p "$root/linux/vantor" "$root/windows/vantor"; fi
for f in $copies; do cp "$f" "$root/windows/" || exit 1; done
if [ -n "$sounds" ]; then
    mkdir -p "$root/windows/sound" && cp "$sounds"/*.wav "$root/windows/sound/" || exit 1
fi

(cd "$root/linux" && in_folder "$root/linux" 3000000 "$linux" --panel "$panel" --script "$script" \
    --root "$root/linux" $outside > "$root/linux.out")
echo "exit $?" >> "$root/linux.out"
(cd "$root/windows" && in_folder "$root/windows" "$windows_limit" "$here/wine_run.sh" "$wine" "$prefix" "$windows" \
    --panel "$panel" --script "$script" --root "$root/windows" $outside "$@" > "$root/windows.raw")
code=$?
tr -d '\r' < "$root/windows.raw" > "$root/windows.out"
echo "exit $code" >> "$root/windows.out"

grep -E '^[^ ]+:[0-9]+: [a-z -]+ skipped: ' "$root/windows.out"
# A skipped expectation ("expect pixels") is one the Linux run counts among its passed ones
# when it holds there, so it is counted so here too; a skipped snapshot is no expectation.
expected=$(grep -cE '^[^ ]+:[0-9]+: expect [a-z -]+ skipped: ' "$root/windows.out")
grep -vE '^[^ ]+:[0-9]+: [a-z -]+ skipped: ' "$root/windows.out" | sed -E 's/, [0-9]+ skipped$//' |
    awk -v extra="$expected" '/^[0-9]+ passed, [0-9]+ failed$/ { $1 = $1 + extra } { print }' > "$root/windows.compared"
if cmp -s "$root/linux.out" "$root/windows.compared"; then
    cat "$root/linux.out"
    exit 0
fi
echo "The Windows run printed otherwise than the Linux run:"
diff "$root/linux.out" "$root/windows.compared"
exit 1
