#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/field_traits.hpp"

namespace eng {

class AudioMixer;

// An output bus of the mixer. Sources routed to it are scaled by its volume parameter (and
// by the master bus, its parent).
class AudioMixerGroup {
  public:
    AudioMixerGroup(AudioMixer* mixer, std::string name, std::string volumeParameter,
                    AudioMixerGroup* parent)
        : mixer_(mixer),
          name_(std::move(name)),
          volumeParameter_(std::move(volumeParameter)),
          parent_(parent) {}
    const std::string& name() const { return name_; }
    AudioMixer* audioMixer() const { return mixer_; }
    AudioMixerGroup* parent() const { return parent_; }
    const std::string& volumeParameter() const { return volumeParameter_; }
    // The linear gain of this group and its parents.
    float Gain() const;

  private:
    AudioMixer* mixer_;
    std::string name_;
    std::string volumeParameter_;
    AudioMixerGroup* parent_;
};

// The game's mixer: groups "Master", "Music" and "SFX" (the last two under Master), with the
// exposed parameters "musicVolume" and "sfxVolume" in decibels (default 0 dB). Values are
// clamped to -80..20 dB; -80 dB is silence. Group pointers stay valid for the process.
class AudioMixer {
  public:
    static constexpr const char* kMusicVolume = "musicVolume";
    static constexpr const char* kSfxVolume = "sfxVolume";
    static constexpr const char* kMasterGroup = "Master";
    static constexpr const char* kMusicGroup = "Music";
    static constexpr const char* kSfxGroup = "SFX";
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    static AudioMixer& Main();

    const std::string& name() const { return name_; }
    // False (with a warning) for a name that is not an exposed parameter or a value that is
    // not a number.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;
    // Back to the default value.
    bool ClearFloat(std::string_view name);
    std::vector<std::string> ExposedParameters() const;

    AudioMixerGroup* FindGroup(std::string_view name) const;
    AudioMixerGroup* master() const { return groups_.front().get(); }
    // Every group whose name or "Master/Name" path contains `subPath`.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;

    // Parameters back to their defaults (engine reset).
    void Reset();

    static float DecibelsToGain(float decibels);
    static float GainToDecibels(float gain);

  private:
    AudioMixer();
    std::string name_ = "Main";
    std::map<std::string, float, std::less<>> parameters_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
};

// Authored mixer-group fields hold the group's name ("" routes to the master group).
template <>
struct FieldTraits<AudioMixerGroup*> {
    static const char* TypeName() { return "audio mixer group"; }
    static bool Read(const Json& j, AudioMixerGroup*& out, std::string& err);
    static Json Write(AudioMixerGroup* g) { return g ? Json(g->name()) : Json(""); }
};

}  // namespace eng
