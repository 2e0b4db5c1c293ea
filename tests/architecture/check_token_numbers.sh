#!/bin/sh
# No token number or key event is defined anywhere but frame/tokens.h. Outside tests/, a
# source file that names a token or key event uses frame::token::... or frame::...Key; the
# file-head blocks that list what a file reads and fires are comments and may quote numbers.
#
# It fails on
#   - a constant named for a token and set to a number (`MachToken = 64`, `FuelTokens[] = {638`),
#   - a `namespace token {` of numbers of its own (an alias, `namespace token = frame::token;`,
#     is how a subsystem names the shared constants),
#   - any key event number of frame/tokens.h, decimal or hex, written in code (comments aside).
# Element ids, resource numbers, CDU key codes and the like carry other names and numbers.
#
# usage: check_token_numbers.sh SOURCE_DIR     prints every definition found; 1 if any
set -u
top=${1:?usage: check_token_numbers.sh SOURCE_DIR}
cd "$top" || exit 2
vocabulary=frame/tokens.h
[ -f "$vocabulary" ] || { echo "$vocabulary is missing"; exit 2; }

# The key events' numbers, as decimal and as hex, from the one place they are written.
keys=$(sed -n 's/^constexpr std::uint32_t [A-Za-z0-9_]*Key = \([0-9A-Fa-fx]*\);.*/\1/p' "$vocabulary")
[ -n "$keys" ] || { echo "no key events found in $vocabulary"; exit 2; }
pattern=
for k in $keys; do
    d=$(printf '%d' "$k")
    upper=$(printf '%X' "$k")
    lower=$(printf '%x' "$k")
    pattern="$pattern${pattern:+|}$d|0[xX]0*$upper|0[xX]0*$lower"
done

files=$(find . \( -path ./tests -o -path ./build -o -path ./out -o -path './.*' \) -prune -o \
    -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) -print | sort)
found=0
for f in $files; do
    [ "$f" = "./$vocabulary" ] && continue
    # Code only: everything after // goes.
    hits=$(sed 's://.*$::' "$f" | grep -nE \
        -e '\b[A-Za-z_][A-Za-z0-9_]*Tokens?\b(\[[0-9]*\])?[[:space:]]*=[[:space:]]*[{(]?[[:space:]]*(0[xX][0-9A-Fa-f]+|[0-9]+)' \
        -e '\bnamespace[[:space:]]+([A-Za-z_][A-Za-z0-9_]*::)*token[[:space:]]*\{' \
        -e "(^|[^A-Za-z0-9_])($pattern)([^A-Za-z0-9_]|\$)")
    if [ -n "$hits" ]; then
        echo "$hits" | sed "s|^|${f#./}:|"
        found=1
    fi
done
[ "$found" = 0 ] || echo "token numbers and key events are defined in frame/tokens.h only"
exit "$found"
