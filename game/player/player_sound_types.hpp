#pragma once

#include <string>
#include <vector>

#include "engine/scene/field_traits.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/utils/curve_keys.hpp"

// Clips played at random, one at a time: a clip sounds at its own volume times the group's.
// Authored as {"volume": number, "clips": [{"clip": content path, "volume": number}, ...]}.
struct PlayerSoundGroup {
    float volume = 1.0f;
    std::vector<AudioClipVolume> clips;
};

template <>
struct eng::FieldTraits<PlayerSoundGroup> {
    static const char* TypeName() { return "sound group"; }
    static bool Read(const Json& j, PlayerSoundGroup& out, std::string& err);
    static Json Write(const PlayerSoundGroup& g);
};

// An authored curve: straight lines between keys sorted by time, held flat before the first key
// and after the last; with no keys it reads 0. Authored as {"keys": [[time, value], ...]}.
class LinearCurve {
  public:
    using Key = CurveKey;
    LinearCurve() = default;
    explicit LinearCurve(std::vector<Key> keys);

    float Evaluate(float time) const;
    const std::vector<Key>& Keys() const { return keys_; }

  private:
    std::vector<Key> keys_;
};

template <>
struct eng::FieldTraits<LinearCurve> {
    static const char* TypeName() { return "curve"; }
    static bool Read(const Json& j, LinearCurve& out, std::string& err);
    static Json Write(const LinearCurve& c);
};
