/*
 * Reads and writes the authored form of sound groups and curves, and evaluates the curves. Both
 * readers build a complete value first and assign it last, so a failed read leaves the target as
 * it was and reports through err.
 */
#include "game/player/player_sound_types.hpp"

#include <algorithm>
#include <cmath>

bool eng::FieldTraits<PlayerSoundGroup>::Read(const Json& j, PlayerSoundGroup& out,
                                              std::string& err) {
    PlayerSoundGroup g;
    RecordReader r(j, err);
    if (!(r.Read("volume", g.volume) && r.Read("clips", g.clips) && r.Done())) return false;
    out = std::move(g);
    return true;
}

eng::Json eng::FieldTraits<PlayerSoundGroup>::Write(const PlayerSoundGroup& g) {
    return Json{{"volume", g.volume},
                {"clips", FieldTraits<std::vector<AudioClipVolume>>::Write(g.clips)}};
}

LinearCurve::LinearCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Evaluation expects keys in time order, so they are sorted once here. Keys authored as [[1,
    // 1], [0, 0.25]] are therefore written back with time 0 first.
    SortCurveKeys(keys_);
}

float LinearCurve::Evaluate(float time) const {
    return EvaluateCurveKeys(keys_, time, 0.0f);
}

bool eng::FieldTraits<LinearCurve>::Read(const Json& j, LinearCurve& out, std::string& err) {
    // The size test rejects extra members beside "keys", so a misspelt one is reported and not
    // ignored.
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array() || j.size() != 1)
        return err = "expected {\"keys\": [[time, value], ...]}", false;
    std::vector<LinearCurve::Key> keys;
    for (const Json& k : j["keys"]) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
            return err = "a key is a pair of numbers [time, value]", false;
        const float t = k[0].get<float>();
        const float v = k[1].get<float>();
        // Checked after the narrowing, since a number such as 1e300 is valid JSON but does not fit
        // a float.
        if (!std::isfinite(t) || !std::isfinite(v)) return err = "a key must be finite", false;
        keys.push_back({t, v});
    }
    out = LinearCurve(std::move(keys));
    return true;
}

eng::Json eng::FieldTraits<LinearCurve>::Write(const LinearCurve& c) {
    Json keys = Json::array();
    for (const auto& k : c.Keys())
        keys.push_back({k.time, k.value});
    return Json{{"keys", keys}};
}
