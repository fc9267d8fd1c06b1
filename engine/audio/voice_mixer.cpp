/*
 * Turns the game's lists of voices into a continuous stream of samples. Publish parks a list under
 * the mutex; Render takes the latest one at the start of a block, merges it by id into its own
 * voices and mixes without the lock. Voices that wait for another are handled in a second pass,
 * once the frames where the others ended are known.
 */
#include "engine/audio/voice_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_voice.hpp"

namespace eng {

void VoiceMixer::Publish(std::vector<MixVoice> voices, const std::vector<uint64_t>& cut,
                         double lead) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = std::move(voices);
    pendingLead_ = lead > 0 ? std::min(lead, kMaxLead) : 0.0;
    // Cuts add up while the voice list is replaced: if two publications arrive before one block,
    // ids cut in the first must still stop their voices.
    pendingCut_.insert(pendingCut_.end(), cut.begin(), cut.end());
    fresh_ = true;
}

void VoiceMixer::TakePublication(double blockSeconds) {
    std::vector<MixVoice> published;
    std::vector<uint64_t> cut;
    int delay = 0;  // device frames new voices wait
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!fresh_) return;
        published.swap(pending_);
        cut.swap(pendingCut_);
        // With a lead of 0.03 s and a block of 480 frames at 48000 Hz, a new voice waits (0.03 +
        // 0.01) * 48000 = 1920 frames.
        delay = static_cast<int>(std::lround((pendingLead_ + blockSeconds) * rate_));
        fresh_ = false;
    }
    std::vector<Playing> next;
    next.reserve(published.size() + voices_.size());
    for (MixVoice& v : published) {
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [&](const Playing& p) { return p.voice.id == v.id; });
        if (it == voices_.end()) {
            const bool waits = v.follows != 0;
            const double start = v.start;
            next.push_back({std::move(v), start, waits ? 0 : delay, true, false, waits});
            continue;
        }
        // A known voice keeps the mixer's position and remaining delay; the published start counts
        // only for a new one.
        Playing kept = *it;
        kept.voice = std::move(v);
        next.push_back(std::move(kept));
        // Marks the old entry as carried over for the loop below. NextId starts at 1, so 0 is free
        // for this.
        it->voice.id = 0;
    }
    // Voices the game no longer lists: cut ones stop now, the rest play out their clip.
    for (Playing& p : voices_) {
        // A loop has no end to play out to, so it is dropped as soon as it is no longer listed.
        if (p.voice.id == 0 || p.ended || p.voice.loop) continue;
        if (std::find(cut.begin(), cut.end(), p.voice.id) != cut.end()) continue;
        p.published = false;
        next.push_back(std::move(p));
    }
    voices_ = std::move(next);
}

int VoiceMixer::MixVoiceInto(Playing& p, float* stereo, int from, int frames) const {
    const int wait = std::min(p.delay, frames - from);
    // A delay may span blocks: 700 frames use up a block of 480, then 220 of the next.
    p.delay -= wait;
    from += wait;
    if (from >= frames) return -1;
    const MixVoice& m = p.voice;
    const int count = frames - from;
    AudioVoice v{m.clip, p.position, 1.0f};
    const int sounded =
        v.Mix(stereo + 2 * static_cast<size_t>(from), count, rate_, m.pitch, m.gain, m.loop);
    p.ended = !v.Advance(static_cast<double>(count) / rate_ * m.pitch, m.loop) || sounded < count;
    p.position = v.position;
    return p.ended ? from + sounded : -1;
}

int VoiceMixer::StartOf(const Playing& p,
                        const std::vector<std::pair<uint64_t, int>>& endedAt) const {
    for (const auto& [id, at] : endedAt)
        if (id == p.voice.follows) return at;
    // With no end in this block, a predecessor that is gone or ended earlier lets the follower
    // start at frame 0.
    const auto before = std::find_if(voices_.begin(), voices_.end(), [&](const Playing& q) {
        return q.voice.id == p.voice.follows;
    });
    return before == voices_.end() || before->ended ? 0 : -1;
}

void VoiceMixer::Render(float* stereo, int frames) {
    std::fill(stereo, stereo + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    if (frames <= 0 || rate_ <= 0) return;
    TakePublication(static_cast<double>(frames) / rate_);
    std::vector<std::pair<uint64_t, int>> endedAt;  // voices that ended in this block, and where
    for (Playing& p : voices_) {
        if (p.ended || p.waiting || p.voice.held || !p.voice.clip) continue;
        const int at = MixVoiceInto(p, stereo, 0, frames);
        if (at >= 0) endedAt.push_back({p.voice.id, at});
    }

    for (Playing& p : voices_) {
        if (!p.waiting) continue;
        const int from = StartOf(p, endedAt);
        if (from < 0) continue;
        p.waiting = false;
        if (!p.voice.held && p.voice.clip && from < frames) MixVoiceInto(p, stereo, from, frames);
    }
    // An ended voice stays while it is still published. Without its entry, the next publication
    // listing that id would start it again.
    std::erase_if(voices_, [](const Playing& p) { return p.ended && !p.published; });
    for (int i = 0; i < 2 * frames; ++i)
        stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

}  // namespace eng
