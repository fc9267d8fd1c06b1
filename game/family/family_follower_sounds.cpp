// The follower's sounds: its own one-shot and eating sources, set up like the player's one-shot
// source, playing the player's item, eating and bite clips.
#include "engine/audio/audio_source.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/game_object.hpp"
#include "game/family/family_follower.hpp"
#include "game/player/player_damage_dealer.hpp"
#include "game/player/player_sound_controller.hpp"
#include "game/player/player_sound_sources.hpp"

namespace {

// Copies mixer routing and spatial falloff but neither clip nor volume, which are chosen per
// sound. playOnAwake is switched off rather than copied, so a new source does not start by itself.
void CopySettings(const eng::AudioSource& from, eng::AudioSource& to) {
    to.playOnAwake = false;
    to.outputAudioMixerGroup = from.outputAudioMixerGroup;
    to.spatialBlend = from.spatialBlend;
    to.rolloffMode = from.rolloffMode;
    to.minDistance = from.minDistance;
    to.maxDistance = from.maxDistance;
}

// Kept apart from the combat generator, so sound choices do not shift the sequence of attack
// animations.
eng::Random& SoundRandom() {
    static eng::Random random(0x50e7dull);
    return random;
}

}  // namespace

// Meant to run once per follower, since each call adds another eating source. player_ should be
// set beforehand, or the clips and the model settings are missing.
void FamilyFollower::InitializeSoundSource() {
    eng::GameObject* player = player_.Get();
    sounds_ = player ? player->GetComponent<PlayerSoundController>() : nullptr;
    auto* sources = player ? player->GetComponent<PlayerSoundSources>() : nullptr;
    eng::AudioSource* model = sources ? sources->OneShotSource() : nullptr;
    // Looked up before the eating source is added, so the lookup cannot return that one. A source
    // already on the object keeps its own settings.
    oneShotSource_ = GetComponent<eng::AudioSource>();
    if (!oneShotSource_) {
        oneShotSource_ = gameObject()->AddComponent<eng::AudioSource>();
        if (model) CopySettings(*model, *oneShotSource_);
    }
    // A separate source lets UpdateEatingSound stop the chewing without cutting off a pick, put or
    // attack sound.
    eatingSource_ = gameObject()->AddComponent<eng::AudioSource>();
    CopySettings(*oneShotSource_, *eatingSource_);
}

void FamilyFollower::PlayFamilySound(const AudioClipVolume& sound) {
    if (oneShotSource_ && sound.clip) oneShotSource_->PlayOneShot(sound.clip, sound.volume);
}

void FamilyFollower::PlayAttackSound() {
    const PlayerDamageDealer* dealer = playerDamageDealer_.Get();
    // An empty list must leave here, because the random index below needs at least one clip.
    if (!dealer || dealer->AttackClips().empty()) return;
    const auto& clips = dealer->AttackClips();
    PlayFamilySound(
        clips[static_cast<size_t>(SoundRandom().Range(0, static_cast<int>(clips.size())))]);
}

void FamilyFollower::PlayItemSound(bool picked) {
    if (sounds_) PlayFamilySound(picked ? sounds_->ItemPickSound() : sounds_->ItemPutSound());
}

// While a begun meal lasts, one of the player's eating clips after another; silence otherwise.
void FamilyFollower::UpdateEatingSound() {
    if (!isInitialized || !eatingSource_) return;
    if (cur_state != FollowerState::EATING || !isTargetFoodEatingStarted) {
        if (eatingSource_->isPlaying()) eatingSource_->Stop();
        return;
    }
    if (eatingSource_->isPlaying() || !sounds_ || sounds_->EatingClips().empty()) return;
    const auto& clips = sounds_->EatingClips();
    const AudioClipVolume& pick =
        clips[static_cast<size_t>(SoundRandom().Range(0, static_cast<int>(clips.size())))];
    // An entry without a clip is skipped, and the next call draws again.
    if (!pick.clip) return;
    eatingSource_->clip = pick.clip;
    // The two volumes multiply: a clip at 0.8 with an eating volume of 0.5 plays at 0.4.
    eatingSource_->volume = pick.volume * sounds_->EatingVolume();
    eatingSource_->Play();
}
