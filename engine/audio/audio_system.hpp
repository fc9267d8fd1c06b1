#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/loop/engine_system.hpp"

namespace eng {

class AudioClip;
class AudioSource;

// Advances every audio source by the frame's real (unscaled) time and, when the backend takes
// samples, mixes them into it; a device that mixes in its own callback is handed the sounding
// voices instead, so its sound runs on the device's clock whatever the frame rate. Runs once per
// frame after the frame's game work, so sounds started anywhere in the frame begin with it. The
// backend opens on first use: the silent one in headless runs, otherwise the SDL device, falling
// back to silence (with a warning) when no device opens. Never an error that stops the game.
// It also counts every clip started (played or one-shot), by source object and clip name, over
// the whole run, whatever the backend, so that a headless run can tell what was heard.
class AudioSystem : public EngineSystem {
  public:
    static AudioSystem& Get();
    SystemId id() const override { return SystemId::Audio; }
    void Render() override;
    void Shutdown() override;

    // Replaces the backend (tests, tools). Null reopens the default one at the next frame.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend();
    // Advances and mixes `seconds` of real time at once.
    void Step(float seconds);
    // A voice's place jumped or it stopped: a device mixing on its own drops it at once.
    void CutVoice(uint64_t id);
    // Tells the current backend (never opening one) what a source did, when it wants to know.
    void Notify(AudioSourceEvent::Kind kind, const AudioSource& source, const AudioClip* clip,
                float volume);
    // Source object name to clip name to the times that clip was started there.
    using StartCounts = std::map<std::string, std::map<std::string, int>>;
    const StartCounts& Starts() const { return starts_; }

  private:
    void MixInto(int frames, int rate);
    void PublishVoices(AudioBackend& backend, float seconds);

    std::unique_ptr<AudioBackend> backend_;
    StartCounts starts_;
    std::vector<float> buffer_;
    double frameCarry_ = 0.0;
    std::vector<uint64_t> cut_;             // since the last frame
    std::array<float, 30> recentFrames_{};  // the real seconds of the last frames
    size_t recentIndex_ = 0;
};

}  // namespace eng
