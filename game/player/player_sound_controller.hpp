#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/player/player_sound_types.hpp"

namespace eng {
class Animator;
class AudioSource;
class CharacterController;
}  // namespace eng
class PlayerEater;
class PlayerMove;
class PlayerPicker;
class PlayerTeleporter;

// The mouse's sounds. A jump plays a random jump clip, a picked or dropped item its pick or put
// sound, the start of dying the game-over sound (and stops the continuous sound); while the mouse
// eats or drinks, random clips of that activity follow one another on the continuous source, and
// a change of activity cuts the clip at once. Footsteps sound after each step distance walked
// along the ground plane (at most one a frame): in the animator's "Walk" state the walking
// distance scaled by the input curve, in "Run" the running distance, none in other states; a
// player without an animator walks. No footsteps while the forward speed is about zero, the
// mouse touches water, is away from the ground, waits to land after a jump, or is dead; each of
// these forgets the step walked so far. A respawn brings the sounds back, and a teleport (the
// teleporter's TeleportEvent) or a respawn does not count the distance jumped. The sounds and
// footsteps are brought up to date in late update, after the frame's movement and actions.
class PlayerSoundController : public eng::Component, public IRespawnable {
  public:
    using SoundGroup = PlayerSoundGroup;
    static constexpr float minMovementSpeed = 0.01f;
    static constexpr float minMovementDeltaSqr = 1e-6f;
    static const int32_t walkStateHash;
    static const int32_t runStateHash;
    static constexpr int kWaterContactCount = 4;
    static constexpr const char* kMissingText =
        "PlayerSoundController: the player template has no ";

    // Authored.
    SoundGroup jumpSounds;
    SoundGroup eatingSounds;
    SoundGroup drinkingSounds;
    SoundGroup footstepSounds;
    float walkingStepDistance = 1.0f;
    LinearCurve walkingStepDistanceMultiplierByInput{{{0.0f, 0.25f}, {1.0f, 1.0f}}};
    float runningStepDistance = 1.2f;
    AudioClipVolume itemPickSound;
    AudioClipVolume itemPutSound;
    AudioClipVolume gameOverSound;

    void OnMessage(const std::string& name) override;
    void Init();
    void LateUpdate() override;
    void OnDestroy() override;
    void OnRespawn() override;
    // The footstep measurement restarts from where the player now stands.
    void OnTeleported();

    // Plays the sound once on the one-shot source at its volume × `volumeMultiplier`; false
    // without a sound or a clip.
    bool PlaySound(const AudioClipVolume* sound, float volumeMultiplier = 1.0f);
    static const AudioClipVolume* GetRandomSound(const SoundGroup& group);
    bool PlayRandomGroupSound(const SoundGroup& group);
    // The distance between footsteps in the animator's current base-layer state.
    float StepDistance() const;
    bool IsTouchingWater();

    const std::vector<AudioClipVolume>& EatingClips() const { return eatingSounds.clips; }
    float EatingVolume() const { return eatingSounds.volume; }
    const AudioClipVolume& ItemPickSound() const { return itemPickSound; }
    const AudioClipVolume& ItemPutSound() const { return itemPutSound; }

    float FootstepProgress() const { return footstepProgress_; }
    bool IsDead() const { return isDead_; }
    bool IsWaitingForLanding() const { return isWaitingForLanding_; }
    const SoundGroup* ActiveContinuousSoundGroup() const { return activeContinuousSoundGroup_; }
    int FootstepsPlayed() const { return footstepsPlayed_; }

    // The "sounds" section of the state snapshot: the footsteps played so far, the continuous
    // sound's activity, and the dead and waiting-for-landing states.
    eng::Json StateSection() const;

  private:
    void TakeComponents();
    void Subscribe();
    void UpdateContinuousSound();
    void UpdateFootsteps();
    bool FootstepsPaused(float stepDistance);
    int32_t StepState() const;
    void OnJump();
    void OnDeathStarted();
    void StopContinuous();

    PlayerMove* playerMove_ = nullptr;
    PlayerPicker* playerPicker_ = nullptr;
    PlayerEater* playerEater_ = nullptr;
    PlayerTeleporter* playerTeleporter_ = nullptr;
    eng::Ref<DamageTaker> playerDamageTaker_;
    eng::Ref<eng::AudioSource> oneShotSource_;
    eng::Ref<eng::AudioSource> continuousAudioSource_;
    eng::Animator* animator_ = nullptr;
    eng::CharacterController* characterController_ = nullptr;
    eng::Collider* waterContactResults_[kWaterContactCount] = {};
    int waterLayerMask_ = 0;
    eng::Vec3 previousPosition_;
    float footstepProgress_ = 0.0f;
    bool isDead_ = false;
    bool isWaitingForLanding_ = false;
    bool restartMeasurement_ = false;
    bool initialized_ = false;
    int footstepsPlayed_ = 0;
    const SoundGroup* activeContinuousSoundGroup_ = nullptr;
};
