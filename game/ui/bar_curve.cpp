/*
 * Checks and orders the keys of a curve, and reads and writes them as JSON, leaving the sorting
 * and interpolation to the shared curve key helpers.
 */
#include "game/ui/bar_curve.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tolmek::UI {

BarCurve::BarCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Checked before sorting, since NaN has no place in an order by time.
    for (const Key& k : keys_)
        if (!std::isfinite(k.time) || !std::isfinite(k.value))
            throw std::invalid_argument("curve keys must be finite numbers");
    SortCurveKeys(keys_);
}

float BarCurve::Evaluate(float time) const {
    return EvaluateCurveKeys(keys_, time, 1.0f);
}

void from_json(const eng::Json& j, BarCurve& c) {
    std::vector<BarCurve::Key> keys;
    const eng::Json& list = j.at("keys");
    if (!list.is_array()) throw std::invalid_argument("curve keys must be a list");
    for (const eng::Json& k : list) {
        if (!k.is_array() || k.size() != 2)
            throw std::invalid_argument("a curve key is a [time, value] pair");
        keys.push_back({k[0].get<float>(), k[1].get<float>()});
    }
    // Built aside through the checking constructor, so a bad list throws and leaves c as it was.
    c = BarCurve(std::move(keys));
}

void to_json(eng::Json& j, const BarCurve& c) {
    eng::Json keys = eng::Json::array();
    // Keys come out in sorted order, which may differ from the authored one.
    for (const auto& k : c.Keys())
        keys.push_back({k.time, k.value});
    j = eng::Json{{"keys", keys}};
}

}  // namespace Tolmek::UI
