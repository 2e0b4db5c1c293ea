// Inertial navigation: a unit derives its position from the simulator's true position and
// adds the errors a real platform accumulates (alignment offset, a slow drift along a fixed
// bearing, the gross errors of a faulty unit, bounded corrections from updates), and
// derives track, drift angle, wind, ground speed and acceleration.
#pragma once

#include "frame/host_link.h"
#include "trinav/unit/ins_system.h"

namespace trinav {

// Worker start: the drift bearings of the three units and the three drift-rate choices.
// The bearings come from the host's millisecond ticks, read afresh for every draw; the
// rates from the module's random source.
void setUpDrift(InsSystem& sys, frame::HostLink& host);
// Drift along the unit's bearing (the first call picks the unit's rate from the ticks).
void driftStep(InsSystem& sys, InsUnit& unit, frame::HostLink& host);
// inertialPosition and indicatedPosition from the simulator position and the errors.
void positionStep(InsUnit& unit);
// Moves updateCorrection toward correctionTarget at the row's correction rate.
void correctionStep(InsSystem& sys, InsUnit& unit);
// The HOLD freeze: held positions follow the current ones while holdOn, else they clear.
void freezePositions(InsUnit& unit);
// Applies a confirmed manual position update, or a HOLD freeze request.
void applyManualUpdate(InsSystem& sys, InsUnit& unit);
// Code 06-56 while the correction exceeds 3 NM plus 3 NM per hour of NAV.
void correctionConsistencyCheck(InsUnit& unit);
// 3 NM plus 3 NM per hour since NAV was entered.
double correctionLimit(const InsUnit& unit);
void trackAndWindStep(InsUnit& unit);
// Unsteady-wind detection, at most once per sim second: the change of wind direction from
// the last sample, taken the short way round, sets `windShift` once ten degrees have added
// up and clears it after thirty quiet seconds. The first sample only starts the comparison.
void unsteadyWindStep(InsUnit& unit);
// The unit has not navigated (OFF, STBY, ALIGN before the alignment is complete, ATT, or
// not updated while its MSU was off the panel): its next sample is a first one again. A
// warning already set and its score stay and count down from there.
void forgetWindSample(InsUnit& unit);
// The unit reset: no warning, no score, no sample.
void resetUnsteadyWind(InsUnit& unit);
void accelerationStep(InsSystem& sys, InsUnit& unit);
// Longitude into -180..180; a latitude carried across a pole is reflected back over it and
// its longitude moved to the other side of the pole.
void keepInRange(Position& p);

}  // namespace trinav
