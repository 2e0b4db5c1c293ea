// Inertial navigation: a unit derives its position from the simulator's true position and
// adds the errors a real platform accumulates (alignment offset, a slow drift along a fixed
// bearing, the gross errors of a faulty unit, bounded corrections from updates), and
// derives track, drift angle, wind, ground speed and acceleration.
#pragma once

#include "frame/host_link.h"
#include "trinav/ins_system.h"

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
void unsteadyWindStep(InsUnit& unit);
void accelerationStep(InsSystem& sys, InsUnit& unit);
// Longitude into -180..180; a latitude carried across a pole is reflected back over it and
// its longitude moved to the other side of the pole.
void keepInRange(Position& p);

}  // namespace trinav
