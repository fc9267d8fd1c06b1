#pragma once

#include <vector>

#include "engine/scene/field_traits.hpp"
#include "game/foundation/utils/curve_keys.hpp"

namespace Tolmek::UI {

// An authored curve: straight lines between keys sorted by time, held flat before the first key
// and after the last. With no keys it reads 1 everywhere. Authored as {"keys": [[t, v], ...]}.
class BarCurve {
  public:
    using Key = CurveKey;
    BarCurve() = default;
    explicit BarCurve(std::vector<Key> keys);

    float Evaluate(float time) const;
    const std::vector<Key>& Keys() const { return keys_; }

  private:
    std::vector<Key> keys_;
};

void from_json(const eng::Json& j, BarCurve& c);
void to_json(eng::Json& j, const BarCurve& c);

}  // namespace Tolmek::UI
