// The mouse areas of a placed gauge as rectangles of its design pixels, with their
// tooltips: what the window's outline key draws.
//
// Reads the gauge's mouse list.
#pragma once

#include <vector>

#include "host/placement.h"

namespace host {

struct OutlinedArea {
    int x = 0, y = 0, width = 0, height = 0;  // design pixels of the gauge
    const char* tooltip = nullptr;
    bool clickable = false;                   // it answers some click with a callback or key event
};

// Parents and children in list order; a 0 x 0 parent covers its enclosing one.
std::vector<OutlinedArea> mouseAreasOf(const Placement& p);

}  // namespace host
