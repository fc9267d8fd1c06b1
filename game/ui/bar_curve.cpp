#include "game/ui/bar_curve.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tolmek::UI {

BarCurve::BarCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    for (const Key& k : keys_)
        if (!std::isfinite(k.time) || !std::isfinite(k.value))
            throw std::invalid_argument("curve keys must be finite numbers");
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

float BarCurve::Evaluate(float time) const {
    if (keys_.empty()) return 1;
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    const auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Key& k) { return t < k.time; });
    const Key& b = *hi;
    const Key& a = *(hi - 1);
    if (b.time <= a.time) return b.value;
    return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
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
    c = BarCurve(std::move(keys));
}

void to_json(eng::Json& j, const BarCurve& c) {
    eng::Json keys = eng::Json::array();
    for (const auto& k : c.Keys())
        keys.push_back({k.time, k.value});
    j = eng::Json{{"keys", keys}};
}

}  // namespace Tolmek::UI
