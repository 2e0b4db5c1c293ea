// Needles: the angle a needle shows for a value, from its bending table.
#pragma once

#include "frame/gauge_records.h"

namespace host {

// The angle a needle shows for a value, from its table (degrees clockwise from +x).
double needleAngle(const NeedleElement& n, double value);
// Fills the table's degrees from the needle's position, unwrapped so the scale is continuous.
void prepareNeedleTable(NeedleElement& n);

}  // namespace host
