/*
 * Tracks what each source is playing and supplies it in two forms: Mix adds samples to a buffer,
 * and CollectVoices describes the voices for a device that mixes by itself. Play, PlayOneShot,
 * Stop and SetTime change the voices and report cuts or events to AudioSystem, whose step then
 * calls Advance to move them on. A voice's id marks one unbroken stretch of sound, so jumping to
 * another place needs a new id and a cut of the old one.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/transform.hpp"

namespace eng {
namespace {
constexpr const char* kSourcePrefix = "Audio source '";
constexpr const char* kInactive = "' is not active and enabled; ";
constexpr const char* kNoClip = "': PlayOneShot was called without a clip";

std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> v;
    return v;
}
}  // namespace

AudioSource::AudioSource() {
    Sources().push_back(this);
}
AudioSource::~AudioSource() {
    std::erase(Sources(), this);
}

void AudioSource::ForEach(const std::function<void(AudioSource&)>& fn) {
    // Iterates a copy, so `fn` may create sources without upsetting the loop; those are first
    // visited on the next call. It must not destroy a source that is still to be visited.
    auto snapshot = Sources();
    for (AudioSource* s : snapshot)
        fn(*s);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(kSourcePrefix + GetName() + kInactive + what + " ignored");
    return false;
}

float AudioSource::Pitch() const {
    return std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, 3.0f);
}

void AudioSource::Play() {
    if (!clip || !CanPlay("Play")) return;
    // Keeps the position only when stopped with the same clip, as after SetTime. Playing again
    // while already playing starts over at 0.
    double start = !playing_ && main_.clip == clip ? main_.position : 0.0;
    // SetTime can leave the position exactly at the end, where nothing remains to play.
    if (start >= clip->length()) start = 0.0;
    main_.position = main_.start = start;
    if (!playing_ && endedVoice_ && main_.id == endedVoice_) {
        // The last clip ended within the last frame: this one follows it without a gap, so it
        // has been sounding since that end.
        main_.id = AudioVoice::NextId();
        // No cut here: the new voice names the ended one as its predecessor. Only `position` takes
        // the overshoot, while `start` keeps the place where the clip began.
        main_.follows = endedVoice_;
        main_.position += endedOvershoot_;
    } else {
        Restart(main_);
    }
    main_.clip = clip;
    playing_ = true;
    paused_ = false;
    AudioSystem::Get().Notify(AudioSourceEvent::Kind::Play, *this, clip.get(), volume);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Log::Warning(kSourcePrefix + GetName() + kNoClip);
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    // At the limit the oldest one-shot gives way to the new one.
    if (oneShots_.size() >= static_cast<size_t>(kMaxOneShots)) {
        AudioSystem::Get().CutVoice(oneShots_.front().id);
        oneShots_.erase(oneShots_.begin());
    }
    oneShots_.push_back(
        AudioVoice{oneShotClip, 0.0, std::max(0.0f, volumeScale), AudioVoice::NextId(), 0});
    // The flag covers the whole source, so a one-shot also resumes a paused main clip.
    paused_ = false;
    AudioSystem::Get().Notify(AudioSourceEvent::Kind::OneShot, *this, oneShotClip.get(),
                              oneShots_.back().volumeScale);
}

void AudioSource::Stop() {
    // Sent only if something was playing or paused, so disabling an idle source reports nothing.
    if (playing_ || !oneShots_.empty())
        AudioSystem::Get().Notify(AudioSourceEvent::Kind::Stop, *this, nullptr, 0.0f);
    if (playing_) Restart(main_);
    for (const AudioVoice& v : oneShots_)
        AudioSystem::Get().CutVoice(v.id);
    playing_ = false;
    paused_ = false;
    main_.position = 0.0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    return (playing_ || !oneShots_.empty()) && !paused_;
}

float AudioSource::time() const {
    return static_cast<float>(main_.position);
}

void AudioSource::SetTime(float seconds) {
    // While playing, this seeks in the clip that is sounding, even if `clip` has since been
    // assigned another one.
    const AudioClipPtr& c = playing_ ? main_.clip : clip;
    if (!c || std::isnan(seconds)) return;
    if (playing_) Restart(main_);
    main_.clip = c;
    main_.position = main_.start =
        std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(c->length()));
}

void AudioSource::Restart(AudioVoice& voice) {
    if (voice.id) AudioSystem::Get().CutVoice(voice.id);
    voice.id = AudioVoice::NextId();
    voice.follows = 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Advance(float seconds, bool listenerPaused) {
    // Cleared before the pause check, so a gapless follow-up is possible only until the next step.
    endedVoice_ = 0;
    if (paused_ || (listenerPaused && !ignoreListenerPause)) return;
    const double step = static_cast<double>(seconds) * Pitch();
    // Taken before the voice moves. At 0.98 s of a 1 s clip, a step of 0.05 overshoots by 0.03,
    // and a clip played next begins 0.03 s in.
    const double overshoot = playing_ ? main_.position + step - main_.clip->length() : 0.0;
    if (playing_ && !main_.Advance(step, loop)) {
        playing_ = false;
        endedVoice_ = main_.id;
        endedOvershoot_ = std::max(0.0, overshoot);
    }
    std::erase_if(oneShots_, [step](AudioVoice& v) { return !v.Advance(step, false); });
}

void AudioSource::Mix(float* stereo, int frames, int rate, float gain, bool listenerPaused) const {
    if (paused_ || (listenerPaused && !ignoreListenerPause)) return;
    if (playing_) main_.Mix(stereo, frames, rate, Pitch(), gain, loop);
    for (const AudioVoice& v : oneShots_)
        v.Mix(stereo, frames, rate, Pitch(), gain * v.volumeScale, false);
}

void AudioSource::CollectVoices(std::vector<MixVoice>& out, float gain, bool listenerPaused) const {
    // Held voices are still listed, with the flag set, whereas Mix simply adds nothing for them.
    const bool held = paused_ || (listenerPaused && !ignoreListenerPause);
    if (playing_)
        out.push_back(
            {main_.id, main_.follows, main_.clip, main_.start, Pitch(), gain, loop, held});
    for (const AudioVoice& v : oneShots_)
        out.push_back({v.id, 0, v.clip, 0.0, Pitch(), gain * v.volumeScale, false, held});
}

float AudioSource::SourceGain(const AudioListener* listener) const {
    if (mute) return 0.0f;
    float g = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    g *=
        outputAudioMixerGroup ? outputAudioMixerGroup->Gain() : AudioMixer::Main().master()->Gain();
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f || !listener) return g;
    const float d = Distance(transform()->position(), listener->transform()->position());
    // Keeps the near distance above zero and the far one no smaller than it, whatever was
    // authored.
    const float lo = std::max(minDistance, 1e-3f);
    const float hi = std::max(maxDistance, lo);
    float att = 1.0f;
    // Linear falls to silence at the far distance: with 1 and 5, distance 3 gives 0.5. Logarithmic
    // gives near / distance, so 4 with near 1 is 0.25, and it stops falling beyond the far
    // distance without reaching zero.
    if (rolloffMode == AudioRolloffMode::Linear)
        att = hi > lo ? std::clamp((hi - d) / (hi - lo), 0.0f, 1.0f) : (d <= lo ? 1.0f : 0.0f);
    else
        att = d <= lo ? 1.0f : lo / std::min(d, hi);
    // Mixes the flat and the attenuated gain: blend 0.5 with attenuation 0.25 scales by 0.625.
    return g * (1.0f - blend + blend * att);
}

}  // namespace eng
