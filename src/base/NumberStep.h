// The step of a numeric field's spinner within its allowed range.
#pragma once
#include <algorithm>
#include <cstdlib>

namespace orv {

// The value after `steps` single steps (negative: down). At a range end the spinner stops, or with
// `wraps` continues from the other end. A value outside the range first comes back to its nearer end.
inline int stepWithinRange(int value, int steps, int minimum, int maximum, bool wraps)
{
    value = std::clamp(value, minimum, maximum);
    const int direction = steps < 0 ? -1 : 1;
    for (int i = 0; i < std::abs(steps); ++i) {
        const int next = value + direction;
        if (next > maximum)
            value = wraps ? minimum : maximum;
        else if (next < minimum)
            value = wraps ? maximum : minimum;
        else
            value = next;
    }
    return value;
}

}  // namespace orv
