// The module's one InsSystem, in its static storage, reaching the host through the panel
// services that the host wrote into the module's ImportTable.
#pragma once

#include "trinav/ins_system.h"

namespace trinav {

InsSystem& moduleSystem();

}  // namespace trinav
