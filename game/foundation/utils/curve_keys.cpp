/*
 * Orders time-stamped keys and reads a piecewise-linear value from them. Evaluation uses a binary
 * search, so the keys must be sorted first.
 */
#include "game/foundation/utils/curve_keys.hpp"

#include <algorithm>

void SortCurveKeys(std::vector<CurveKey>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float EvaluateCurveKeys(const std::vector<CurveKey>& keys, float time, float whenEmpty) {
    if (keys.empty()) return whenEmpty;
    // Written as a negation so that a NaN time also ends here.
    if (!(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The returns above leave time strictly between the ends, so hi and hi - 1 are both valid.
    const auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *hi;
    const CurveKey& a = *(hi - 1);
    const float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}
