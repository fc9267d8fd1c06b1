/*
 * Holds a min and max pair and converts it to and from a JSON object; a key absent on reading
 * gives 0, whatever the range held before.
 */
#pragma once

#include "engine/scene/field_traits.hpp"

// An authored range; min may exceed max (nothing is enforced).
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    FloatRange() = default;
    FloatRange(float min_, float max_) : min(min_), max(max_) {}
    bool operator==(const FloatRange&) const = default;
};

inline void to_json(eng::Json& j, const FloatRange& r) {
    j = eng::Json{{"min", r.min}, {"max", r.max}};
}
inline void from_json(const eng::Json& j, FloatRange& r) {
    r.min = j.value("min", 0.0f);
    r.max = j.value("max", 0.0f);
}
