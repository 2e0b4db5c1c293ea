// Compiled by the test suite (trinav_code_arguments_*). With CALL 0 the calls are right and
// the file compiles; every other CALL is a call whose code and state are in the wrong order
// or made from plain numbers, and must not compile.
#include "trinav/unit/codes.h"

void calls(trinav::InsUnit& u) {
    using namespace trinav;
#if CALL == 0
    raiseCode(u, Code::OnBattery22, CodeState::Active);
    setCodeState(u, Code::OnBattery22, CodeState::Recorded);
    (void)codeState(u, Code::OnBattery22);
    (void)displayedGroupHas(u, Code::OnBattery22);
#elif CALL == 1
    raiseCode(u, CodeState::Active, Code::OnBattery22);  // the state first
#elif CALL == 2
    raiseCode(u, 2, 3, 22);  // state, group and code as plain numbers
#elif CALL == 3
    setCodeState(u, CodeState::Recorded, Code::OnBattery22);  // the state first
#elif CALL == 4
    raiseCode(u, Code::OnBattery22, 2);  // the state as a plain number
#elif CALL == 5
    raiseCode(u, Code(3, 22), CodeState::Active);  // a code made from numbers
#endif
}
