/*
 * Converts a clip and its volume to and from JSON; a missing key keeps the row's present value,
 * and a wrong type throws.
 */
#include "game/services/audio_clip_volume.hpp"

#include <stdexcept>
#include <string>

void from_json(const eng::Json& j, AudioClipVolume& row) {
    if (!j.is_object())
        throw std::invalid_argument("expected {\"clip\": path, \"volume\": number}");
    std::string err;
    if (auto c = j.find("clip");
        c != j.end() && !eng::FieldTraits<eng::AudioClipPtr>::Read(*c, row.clip, err))
        throw std::invalid_argument(err);
    if (auto v = j.find("volume"); v != j.end()) {
        if (!v->is_number()) throw std::invalid_argument("'volume' must be a number");
        row.volume = v->get<float>();
    }
}

void to_json(eng::Json& j, const AudioClipVolume& row) {
    j = {{"clip", eng::FieldTraits<eng::AudioClipPtr>::Write(row.clip)}, {"volume", row.volume}};
}
