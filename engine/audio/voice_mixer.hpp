#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace eng {

// One voice as the game left it at the end of a frame, for a device that mixes on its own.
struct MixVoice {
    uint64_t id = 0;       // one start of one clip: a new id whenever its position jumps
    uint64_t follows = 0;  // a voice this one starts after, at the sample that one ends
    AudioClipPtr clip;
    double start = 0;  // seconds into the clip where it starts
    float pitch = 1;
    float gain = 0;  // everything: source, mixer group, distance, listener volume
    bool loop = false;
    bool held = false;  // paused: keeps its place, silent
};

// Mixes voices at the device's rate, on the device's own thread, as the device asks for samples:
// the sound never waits for a frame. The game thread publishes the sounding voices once per frame
// together with the ids of the voices it cut short (stopped, restarted, moved). Each voice plays
// from its start on the mixer's own clock, so frames that come late or early neither gap nor
// repeat the sound; a published voice only changes its gain, pitch, loop and hold. A voice that
// left the publication without being cut ends at its own end (the game's clock may reach a clip's
// end a little before the device has played it). A voice that follows another starts at the very
// sample that one ends. The game hears of an end only at its next frame, so a new voice starts a
// lead after the mixer takes it: the publication's lead (a couple of recent frames) and one
// device block; a follower then comes before its predecessor's end is played. Publish and Render
// may be called from different threads.
class VoiceMixer {
  public:
    explicit VoiceMixer(int rate) : rate_(rate) {}
    int rate() const { return rate_; }

    // The longest lead a publication may ask for: the delay of a sound on a very slow machine.
    static constexpr double kMaxLead = 0.25;

    // Game thread: the voices sounding now, those cut since the last call and the seconds new
    // voices wait before they sound.
    void Publish(std::vector<MixVoice> voices, const std::vector<uint64_t>& cut, double lead);
    // Device thread: `frames` interleaved stereo frames, mixed and clamped to -1..1.
    void Render(float* stereo, int frames);
    // Voices the mixer is playing or holding (device thread, tests).
    size_t VoiceCount() const { return voices_.size(); }

  private:
    struct Playing {
        MixVoice voice;
        double position = 0;  // seconds into the clip
        int delay = 0;        // device frames of silence before it starts
        bool published = true;
        bool ended = false;
        bool waiting = false;  // for the voice it follows to end
    };
    // Takes the latest publication, new voices waiting `blockSeconds` more than its lead.
    void TakePublication(double blockSeconds);
    // Mixes `p` into frames [from, frames) of `stereo`; the frame it ended at, or -1.
    int MixVoiceInto(Playing& p, float* stereo, int from, int frames) const;
    // Where, in this block, a waiting voice starts: -1 while what it follows still plays.
    int StartOf(const Playing& p, const std::vector<std::pair<uint64_t, int>>& endedAt) const;

    int rate_;
    std::mutex mutex_;
    bool fresh_ = false;
    std::vector<MixVoice> pending_;
    std::vector<uint64_t> pendingCut_;
    double pendingLead_ = 0;
    std::vector<Playing> voices_;  // device thread only
};

}  // namespace eng
