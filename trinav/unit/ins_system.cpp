#include "trinav/unit/ins_system.h"

#include <algorithm>
#include <iterator>

#include "trinav/unit/error_modes.h"

namespace trinav {

InsSystem::InsSystem() {
    for (int i = 0; i < 3; ++i) units[i].unitNumber = i + 1;
    std::copy(std::begin(normalErrorModes), std::end(normalErrorModes), std::begin(errorModes));
}

InsSystem::~InsSystem() {
    workerRunning.store(0);
    if (worker.joinable()) worker.join();
}

InsUnit* unitByNumber(InsSystem& sys, std::int32_t number) {
    return number >= 1 && number <= 3 ? &sys.units[number - 1] : nullptr;
}

int slotOf(const InsUnit& unit) { return std::clamp(unit.unitNumber, 1, 3) - 1; }

}  // namespace trinav
