#include "trinav/cdu_keys.h"

namespace trinav {

void cduKey(InsSystem&, InsUnit& unit, std::int32_t key, const UpdateContext&) {
    // The CDU keyboard handles its keys here once it joins; until then a key is taken and
    // has no effect.
    (void)unit;
    (void)key;
}

}  // namespace trinav
