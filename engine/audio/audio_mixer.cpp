/*
 * Holds named decibel parameters and turns them into linear gains for the groups that sources play
 * through. SetFloat changes a parameter, and Gain looks it up by name on each call, so a change
 * reaches sources the next time their gain is computed. Groups keep raw pointers to their mixer
 * and parent, both of which must outlive them.
 */
#include "engine/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {
namespace {
constexpr const char* kNoParameter = "Audio mixer '";
constexpr const char* kNoParameterTail = "' has no exposed parameter '";
}  // namespace

// Multiplies up the parent chain. Music at -20 dB gives 0.1, times 1 for the master, which has no
// parameter of its own.
float AudioMixerGroup::Gain() const {
    float g = 1.0f;
    float db = 0.0f;
    if (!volumeParameter_.empty() && mixer_->GetFloat(volumeParameter_, db))
        g = AudioMixer::DecibelsToGain(db);
    return parent_ ? g * parent_->Gain() : g;
}

AudioMixer::AudioMixer() {
    // The master must come first, because master() returns the front group. Each group is
    // allocated on its own, so the parent pointer survives growth of the vector.
    groups_.push_back(std::make_unique<AudioMixerGroup>(this, kMasterGroup, "", nullptr));
    AudioMixerGroup* master = groups_.front().get();
    groups_.push_back(std::make_unique<AudioMixerGroup>(this, kMusicGroup, kMusicVolume, master));
    groups_.push_back(std::make_unique<AudioMixerGroup>(this, kSfxGroup, kSfxVolume, master));
    Reset();
}

AudioMixer& AudioMixer::Main() {
    static AudioMixer mixer;
    return mixer;
}

void AudioMixer::Reset() {
    parameters_.clear();
    parameters_[kMusicVolume] = 0.0f;
    parameters_[kSfxVolume] = 0.0f;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    // A lookup that never inserts, so the set of names stays the one Reset creates.
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        Log::Warning(kNoParameter + name_ + kNoParameterTail + std::string(name) + "'");
        return false;
    }
    if (std::isnan(decibels)) {
        Log::Warning(kNoParameter + name_ + "': '" + std::string(name) + "' cannot be set to NaN");
        return false;
    }
    it->second = std::clamp(decibels, kMinDecibels, kMaxDecibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    decibels = it->second;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    it->second = 0.0f;
    return true;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> out;
    for (auto& [k, v] : parameters_)
        out.push_back(k);
    return out;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (auto& g : groups_)
        if (g->name() == name) return g.get();
    return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> out;
    for (auto& g : groups_) {
        // Only one parent level is put in the path. "Master" therefore matches all three groups,
        // as does an empty subPath.
        std::string path = g->parent() ? g->parent()->name() + "/" + g->name() : g->name();
        if (path.find(subPath) != std::string::npos) out.push_back(g.get());
    }
    return out;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The floor maps to exact zero rather than the 0.0001 the formula would give at -80 dB.
    if (decibels <= kMinDecibels) return 0.0f;
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    // Written as a negation so that NaN ends up at the floor along with zero and negative gains,
    // which have no logarithm.
    if (!(gain > 0.0f)) return kMinDecibels;
    return std::clamp(20.0f * std::log10(gain), kMinDecibels, kMaxDecibels);
}

bool FieldTraits<AudioMixerGroup*>::Read(const Json& j, AudioMixerGroup*& out, std::string& err) {
    if (!j.is_string()) return err = "expected a mixer group name", false;
    const std::string name = j.get<std::string>();
    if (name.empty()) {
        // SourceGain uses the master group for null.
        out = nullptr;
        return true;
    }
    out = AudioMixer::Main().FindGroup(name);
    if (!out) return err = "no mixer group '" + name + "'", false;
    return true;
}

}  // namespace eng
