// Longitudes on a sphere that has a seam at 180 degrees: the difference of two longitudes the
// short way round, and a longitude brought back into -180..180. Shared by every gauge that
// navigates and by the host's simulated world, so that all of them take the seam alike.
//
// A value already in range is returned exactly as it is; only one outside is moved, by a
// floor modulo (a truncating fmod keeps the sign of its argument and can leave -180 behind).
// A value that is not a number stays not a number: the caller decides what that means.
#pragma once

#include <cmath>
#include <concepts>

namespace frame {

// x modulo m for m > 0, in 0..m whatever the sign of x.
template <std::floating_point T>
T floorModulo(T x, T m) {
    T r = std::fmod(x, m);
    if (r < T(0)) r += m;
    return r;
}

// A longitude in degrees, brought into -180..180 (east positive). Values in range are kept,
// so both 180 and -180 stay as they are; others land in -180 up to 180.
template <std::floating_point T>
T wrappedLongitude(T degrees) {
    if (degrees >= T(-180) && degrees <= T(180)) return degrees;
    if (!std::isfinite(degrees)) return degrees;
    const T r = floorModulo(degrees + T(180), T(360)) - T(180);
    return r < T(180) ? r : T(-180);
}

// How far `to` lies east of `from`, in degrees, taken the short way round: -180..180
// (negative when `to` lies to the west). For longitudes in -180..180 this is to - from with
// 360 taken off above 180 and added below -180, bit for bit.
template <std::floating_point T>
T longitudeDifference(T from, T to) {
    T d = to - from;
    if (d > T(180)) d -= T(360);
    if (d < T(-180)) d += T(360);
    return wrappedLongitude(d);
}

}  // namespace frame
