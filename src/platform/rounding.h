#pragma once
#include <cmath>

namespace xq {

// Rounds to the nearest integer, a half to the even one, whatever rounding
// mode the floating-point unit is in. The designer, the print screen and the
// composed sheet all turn template lengths into pixels this way, so a slot
// lands on the same pixel in each. The value must fit in an int.
inline int roundHalfEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        return int(below) + 1;
    return int(below);
}

} // namespace xq
