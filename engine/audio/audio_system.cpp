/*
 * Drives playback once per frame. Render passes the unscaled frame time to Step, which first gives
 * the backend the sound for that span, either as mixed samples or as a list of voices, and then
 * advances the sources. That order matters: output is taken from the positions at the start of the
 * step, so a sound begun this frame is heard from its beginning. Sources report cuts and events
 * here between steps, and cuts wait in a list until the next one.
 */
#include "engine/audio/audio_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/time/time.hpp"

namespace eng {
namespace {
constexpr const char* kNoDevice = "Audio device could not be opened (";
constexpr const char* kNoDeviceTail = "); sound is silent";
}  // namespace

AudioSystem& AudioSystem::Get() {
    static AudioSystem s;
    return s;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    frameCarry_ = 0.0;
}

// The silent fallback is stored like any other backend, so a failed open is tried and warned about
// once, until the backend is reset.
AudioBackend& AudioSystem::Backend() {
    if (!backend_) {
        if (!FrameLoop::Config().headless) {
            std::string error;
            backend_ = SdlAudioBackend::Open(error);
            if (!backend_) Log::Warning(kNoDevice + error + kNoDeviceTail);
        }
        if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    }
    return *backend_;
}

void AudioSystem::Render() {
    Step(Time::unscaledDeltaTime());
}

void AudioSystem::Step(float seconds) {
    // Also turns away NaN, and returns before a backend would be opened.
    if (!(seconds > 0.0f)) return;
    AudioBackend& backend = Backend();
    const int rate = backend.SampleRate();
    if (backend.MixesInCallback()) {
        PublishVoices(backend, seconds);
    } else if (rate > 0) {
        // Carries the fraction of a frame over: 0.01 s at 22050 Hz is 220.5 frames, so one step
        // mixes 220 and the next 221, and no time is lost.
        frameCarry_ += static_cast<double>(seconds) * rate;
        const int frames = static_cast<int>(std::floor(frameCarry_));
        frameCarry_ -= frames;
        MixInto(frames, rate);
    }
    const bool paused = AudioListener::pause();
    AudioSource::ForEach([&](AudioSource& s) {
        if (s.isActiveAndEnabled()) s.Advance(seconds, paused);
    });
    // Without this, cuts would pile up on backends that are not handed the voice list.
    cut_.clear();
}

void AudioSystem::CutVoice(uint64_t id) {
    if (id) cut_.push_back(id);
}

void AudioSystem::PublishVoices(AudioBackend& backend, float seconds) {
    // The game hears that a clip ended up to a frame late and tells the device a frame after
    // that; uneven frames make it later still. Two of the longest recent frames cover it.
    recentFrames_[recentIndex_++ % recentFrames_.size()] = seconds;
    // With frames of 0.016 s and one of 0.04 s among the last 30, the lead is 0.08 s. Slots not
    // yet filled are 0 and do not affect the maximum.
    const float lead = 2.0f * *std::max_element(recentFrames_.begin(), recentFrames_.end());
    std::vector<MixVoice> voices;
    const AudioListener* listener = AudioListener::Active();
    const float master = AudioListener::volume();
    const bool paused = AudioListener::pause();
    AudioSource::ForEach([&](AudioSource& s) {
        if (s.isActiveAndEnabled())
            s.CollectVoices(voices, master * s.SourceGain(listener), paused);
    });
    backend.Publish(std::move(voices), cut_, lead);
    cut_.clear();
}

void AudioSystem::MixInto(int frames, int rate) {
    if (frames <= 0) return;
    buffer_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    const AudioListener* listener = AudioListener::Active();
    const float master = AudioListener::volume();
    const bool paused = AudioListener::pause();
    AudioSource::ForEach([&](AudioSource& s) {
        if (!s.isActiveAndEnabled() || !s.isPlaying()) return;
        const float gain = master * s.SourceGain(listener);
        // A silent source skips the mixing but is still advanced by Step, so it keeps its place
        // for when it becomes audible.
        if (gain > 0.0f) s.Mix(buffer_.data(), frames, rate, gain, paused);
    });
    // Clamped after summing, since overlapping sources can exceed full scale together.
    for (float& v : buffer_)
        v = std::clamp(v, -1.0f, 1.0f);
    backend_->Submit(buffer_.data(), frames);
}

void AudioSystem::Notify(AudioSourceEvent::Kind kind, const AudioSource& source,
                         const AudioClip* clip, float volume) {
    // Counted before the backend check, so starts are recorded even when no backend is open yet.
    if (kind != AudioSourceEvent::Kind::Stop && clip) ++starts_[source.GetName()][clip->name()];
    if (!backend_ || !backend_->WantsSourceEvents()) return;
    AudioSourceEvent e;
    e.kind = kind;
    e.source = source.GetName();
    e.clip = clip ? clip->name() : std::string();
    // Play passes the source's volume, a one-shot its volumeScale and Stop 0, so this is not the
    // final gain.
    e.volume = volume;
    const AudioMixerGroup* group = source.outputAudioMixerGroup;
    e.group = group ? group->name() : AudioMixer::Main().master()->name();
    e.frame = Time::frameCount();
    backend_->OnSourceEvent(e);
}

// Clears the start counts too, so read Starts() before this. The next call that needs a backend
// opens one afresh.
void AudioSystem::Shutdown() {
    backend_.reset();
    cut_.clear();
    starts_.clear();
    frameCarry_ = 0.0;
    AudioListener::ResetState();
    AudioMixer::Main().Reset();
    AudioClips::ClearCache();
}

}  // namespace eng
