#!/bin/sh
# The token-number check on a scratch tree: it passes with the vocabulary and code that names
# it, and fails on each kind of second definition planted beside them, naming each line,
# while element ids, CDU key codes and comments that quote numbers pass.
#
# usage: check_token_numbers_test.sh SOURCE_DIR SCRATCH_DIR
set -u
src=${1:?usage: check_token_numbers_test.sh SOURCE_DIR SCRATCH_DIR}
scratch=${2:?usage: check_token_numbers_test.sh SOURCE_DIR SCRATCH_DIR}
check="$src/tests/architecture/check_token_numbers.sh"
rm -rf "$scratch"
mkdir -p "$scratch/frame" "$scratch/gauge" "$scratch/tests" || exit 2
cp "$src/frame/tokens.h" "$scratch/frame/" || exit 2
fail=0

cat > "$scratch/gauge/clean.h" <<'CODE'
// Reads: token 64 (Mach). Fires: key event 0x101FA (heading select), 66506.
#include "frame/tokens.h"
namespace gauge {
namespace token = frame::token;
constexpr std::int32_t ClearKey = 20;          // a CDU key code, not a key event
constexpr std::int32_t BackgroundId = 0x101;   // an element id
constexpr std::uint32_t HeadingEvent = frame::HeadingSelectKey;
constexpr std::int32_t ShownToken = token::Mach;
struct Area { std::uint32_t keyEvent = 0; };
}
CODE
# Tests may write numbers of their own.
echo 'constexpr std::int32_t MachToken = 64;' > "$scratch/tests/fake.h"
if ! out=$("$check" "$scratch"); then
    echo "the check fails on a clean tree:"; echo "$out"; fail=1
fi

cat > "$scratch/gauge/planted.h" <<'CODE'
constexpr std::int32_t MachToken = 64;
constexpr std::int32_t FuelTokens[] = {638, 657};
namespace gauge::token {
constexpr std::int32_t Mach = 0x40;
}
constexpr std::uint32_t HeadingSetEvent = 0x101fa;
constexpr std::uint32_t Door = 65876, Pause = 0x1001C;
constexpr EventName names[] = {{66506, "panel window toggle"}};
CODE
if out=$("$check" "$scratch"); then
    echo "the check passes with planted definitions"; fail=1
fi
for line in 1 2 3 6 7 8; do
    echo "$out" | grep -q "^gauge/planted.h:$line:" || { echo "line $line of the plants not reported"; fail=1; }
done
if echo "$out" | grep -q "clean.h\|tests/"; then
    echo "the check reports clean code:"; echo "$out"; fail=1
fi
[ "$fail" = 0 ] && echo "the check passes the clean tree and reports every plant"
exit "$fail"
