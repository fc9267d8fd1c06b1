/*
 * Turns the player's events and movement into sounds. Init looks up the sibling components,
 * connects to their signals and registers the state section; from then on the signals play
 * one-shot sounds, while LateUpdate polls the eater for the continuous sound and measures the path
 * walked for the footsteps. The two halves share isDead_, which silences both from the start of
 * dying until OnRespawn. Before Init has run, LateUpdate does nothing.
 */
#include "game/player/player_sound_controller.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/items/water.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_picker.hpp"
#include "game/player/player_sound_sources.hpp"
#include "game/player/player_teleporter.hpp"

namespace {
constexpr const char* kStateSection = "sounds";
}

const int32_t PlayerSoundController::walkStateHash = eng::Animator::StringToHash("Walk");
const int32_t PlayerSoundController::runStateHash = eng::Animator::StringToHash("Run");

void PlayerSoundController::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerSoundController::Init() {
    // A second "Init" would connect every signal twice and so double the sounds.
    if (initialized_) return;
    initialized_ = true;
    TakeComponents();
    waterLayerMask_ = eng::Layers::GetMask({"Water"});
    previousPosition_ = transform()->position();
    Subscribe();
    StateDump::Register(
        kStateSection, [this] { return StateSection(); }, this);
}

void PlayerSoundController::TakeComponents() {
    // A missing component is logged but does not stop the setup, so the pointers may stay null and
    // their users test them.
    auto require = [this](auto* component, const char* what) {
        if (!component) eng::Log::Error(std::string(kMissingText) + what + " (" + GetName() + ")");
        return component;
    };
    playerMove_ = require(GetComponent<PlayerMove>(), "PlayerMove");
    playerPicker_ = require(GetComponent<PlayerPicker>(), "PlayerPicker");
    playerEater_ = require(GetComponent<PlayerEater>(), "PlayerEater");
    characterController_ = require(GetComponent<eng::CharacterController>(), "CharacterController");
    if (auto* sources = require(GetComponent<PlayerSoundSources>(), "PlayerSoundSources")) {
        oneShotSource_ = sources->OneShotSource();
        continuousAudioSource_ = sources->ContinuousAudioSource();
    }
    playerTeleporter_ = require(GetComponent<PlayerTeleporter>(), "PlayerTeleporter");
    // Without them the mouse still sounds: it never dies, and it walks.
    playerDamageTaker_ = require(GetComponent<DamageTaker>(), "DamageTaker");
    animator_ = require(GetComponent<eng::Animator>(), "Animator");
}

void PlayerSoundController::Subscribe() {
    if (playerMove_) connections += playerMove_->JumpEvent.Connect([this] { OnJump(); });
    if (playerPicker_) {
        connections +=
            playerPicker_->ItemPicked.Connect([this](Item*) { PlaySound(&itemPickSound); });
        connections +=
            playerPicker_->ItemDropped.Connect([this](Item*) { PlaySound(&itemPutSound); });
    }
    if (DamageTaker* taker = playerDamageTaker_.Get())
        connections += taker->DeathStarted.Connect([this](DamageTaker&) { OnDeathStarted(); });
    if (playerTeleporter_)
        connections += playerTeleporter_->TeleportEvent.Connect([this] { OnTeleported(); });
}

void PlayerSoundController::OnDestroy() {
    // The connected lambdas hold this, so they are cut before the controller goes.
    connections.Clear();
    if (initialized_) StateDump::Unregister(kStateSection, this);
    StopContinuous();
}

// Only a flag is set here because PlayerSpawner calls OnRespawn before it moves the player; the
// next UpdateFootsteps then measures from the new place. A position stored now would still be the
// place of death.
void PlayerSoundController::OnRespawn() {
    isDead_ = false;
    footstepProgress_ = 0.0f;
    // The respawn puts the player back at its home: the way there is not walked.
    restartMeasurement_ = true;
}

void PlayerSoundController::OnTeleported() {
    // Here the player has already been moved, so its present position can be the new starting
    // point at once.
    previousPosition_ = transform()->position();
    footstepProgress_ = 0.0f;
}

void PlayerSoundController::LateUpdate() {
    if (!initialized_) return;
    UpdateContinuousSound();
    UpdateFootsteps();
}

bool PlayerSoundController::PlaySound(const AudioClipVolume* sound, float volumeMultiplier) {
    eng::AudioSource* source = oneShotSource_.Get();
    if (!sound || !sound->clip || !source) return false;
    source->PlayOneShot(sound->clip, sound->volume * volumeMultiplier);
    return true;
}

const AudioClipVolume* PlayerSoundController::GetRandomSound(const SoundGroup& group) {
    if (group.clips.empty()) return nullptr;
    const int n = static_cast<int>(group.clips.size());
    // The index is valid only because Range leaves out its upper bound n. The result points into
    // the group's vector, so it must not be kept across a change of the clips.
    return &group.clips[static_cast<size_t>(eng::Random::Global().Range(0, n))];
}

bool PlayerSoundController::PlayRandomGroupSound(const SoundGroup& group) {
    const AudioClipVolume* sound = GetRandomSound(group);
    if (!sound || !sound->clip) return false;
    return PlaySound(sound, group.volume);
}

void PlayerSoundController::StopContinuous() {
    if (eng::AudioSource* source = continuousAudioSource_.Get()) source->Stop();
}

void PlayerSoundController::UpdateContinuousSound() {
    const SoundGroup* active = nullptr;
    // Eating wins if both are reported. A dead or missing eater leaves no active group, which
    // makes the change below stop the source.
    if (!isDead_ && playerEater_) {
        if (playerEater_->IsEating())
            active = &eatingSounds;
        else if (playerEater_->IsDrinking())
            active = &drinkingSounds;
    }
    // Groups are compared by address. Stopping at a change also makes isPlaying false, so the new
    // activity's clip can start in this same call.
    if (active != activeContinuousSoundGroup_) {
        StopContinuous();
        activeContinuousSoundGroup_ = active;
    }
    eng::AudioSource* source = continuousAudioSource_.Get();
    // While a clip still sounds nothing is done; once it has ended, a later frame gets past this
    // test and picks the next one at random.
    if (!active || !source || !source->isActiveAndEnabled() || source->isPlaying()) return;
    const AudioClipVolume* sound = GetRandomSound(*active);
    if (!sound || !sound->clip) return;
    source->clip = sound->clip;
    // A clip at 0.5 in a group at 0.8 plays at 0.4, as PlaySound does for one-shot sounds.
    source->volume = sound->volume * active->volume;
    source->Play();
}

bool PlayerSoundController::FootstepsPaused(float stepDistance) {
    if (!playerMove_) return true;
    // UpdateFootsteps relies on two of these answers: a null playerMove_ pauses, so it may call
    // Up() afterwards, and a step distance of 0 pauses, so it never divides by 0.
    return std::fabs(playerMove_->CurForwardSpeed()) <= minMovementSpeed || IsTouchingWater() ||
           !playerMove_->IsJumpHeight() || isDead_ || isWaitingForLanding_ || stepDistance <= 0.0f;
}

void PlayerSoundController::UpdateFootsteps() {
    const eng::Vec3 p = transform()->position();
    const eng::Vec3 previous = restartMeasurement_ ? p : previousPosition_;
    restartMeasurement_ = false;
    // Stored before any early return, so that ground covered while footsteps are paused is not
    // counted when they resume.
    previousPosition_ = p;
    const float s = StepDistance();
    // Cleared before the pause test, so the frame of landing can already count towards a step.
    if (playerMove_ && playerMove_->IsGrounded()) isWaitingForLanding_ = false;
    if (FootstepsPaused(s)) {
        footstepProgress_ = 0.0f;
        return;
    }
    eng::Vec3 d = p - previous;
    const eng::Vec3 up = playerMove_->Up();
    // Takes out the part along up: a move of (0.3, 0.4, 0) with up (0, 1, 0) counts as 0.3.
    d = d - up * eng::Dot(d, up);
    const float sqr = eng::Dot(d, d);
    // The limit is on the square, so 1e-6 means a move shorter than 0.001 in one frame, which
    // counts as standing still.
    if (sqr < minMovementDeltaSqr) {
        footstepProgress_ = 0.0f;
        return;
    }
    // Progress is a share of a step, not a length, so half a walking step stays half when the gait
    // changes. Moving 0.3 with a step of 1.2 adds 0.25, giving a footstep after four such frames.
    footstepProgress_ += std::sqrt(sqr) / s;
    if (footstepProgress_ < 1.0f) return;
    if (PlayRandomGroupSound(footstepSounds)) {
        // The remainder carries over, 1.1 leaving 0.1, which keeps the spacing even at uneven
        // frame rates. Without a playable sound the progress is dropped instead, so it cannot pile
        // up.
        footstepProgress_ -= 1.0f;
        ++footstepsPlayed_;
    } else {
        footstepProgress_ = 0.0f;
    }
}

int32_t PlayerSoundController::StepState() const {
    if (!animator_ || !animator_->isInitialized()) return walkStateHash;
    const int32_t current = animator_->GetCurrentAnimatorStateInfo(0).shortNameHash;
    if (!animator_->IsInTransition(0)) return current;
    const int32_t next = animator_->GetNextAnimatorStateInfo(0).shortNameHash;
    auto isGait = [](int32_t h) { return h == walkStateHash || h == runStateHash; };
    // Between Walk and Run the old gait counts for the first half of the blend: at 0.3 from Walk
    // to Run this is still Walk, at 0.6 it is Run. In other transitions the next state counts at
    // once, so going from Walk to a state that is no gait silences the steps immediately.
    const bool betweenGaits = isGait(current) && isGait(next) && current != next;
    if (betweenGaits && animator_->GetAnimatorTransitionInfo(0).normalizedTime < 0.5f)
        return current;
    return next;
}

float PlayerSoundController::StepDistance() const {
    const int32_t state = StepState();
    if (state == walkStateHash) {
        const float input = playerMove_ ? std::fabs(playerMove_->CurForwardInput()) : 1.0f;
        // With the default curve an input of 0.5 gives 0.625, so a step of 1.0 shrinks to 0.625.
        // The max turns a negative curve value into 0, which pauses the footsteps.
        return walkingStepDistance *
               std::max(0.0f, walkingStepDistanceMultiplierByInput.Evaluate(input));
    }
    if (state == runStateHash) return runningStepDistance;
    return 0.0f;
}

bool PlayerSoundController::IsTouchingWater() {
    if (!characterController_ || waterLayerMask_ == 0) return false;
    // Probes a small sphere at the lower end of the controller, so only water at the feet counts.
    // Triggers are included, and the layer mask keeps other colliders from filling the few result
    // slots.
    const eng::Vec3 bottom = characterController_->WorldCenter() -
                             eng::Vec3::Up() * (characterController_->height * 0.5f);
    const int n = eng::Physics::OverlapSphereNonAlloc(
        bottom, characterController_->skinWidth, std::span<eng::Collider*>(waterContactResults_),
        waterLayerMask_, eng::QueryTriggerInteraction::Collide);
    for (int i = 0; i < n; ++i) {
        eng::Collider* c = waterContactResults_[i];
        if (c && c->gameObject() && c->gameObject()->GetComponent<Water>()) return true;
    }
    return false;
}

void PlayerSoundController::OnJump() {
    footstepProgress_ = 0.0f;
    isWaitingForLanding_ = true;
    PlayRandomGroupSound(jumpSounds);
}

void PlayerSoundController::OnDeathStarted() {
    activeContinuousSoundGroup_ = nullptr;
    // Keeps UpdateContinuousSound from starting a clip again in the frames after the stop below.
    isDead_ = true;
    footstepProgress_ = 0.0f;
    StopContinuous();
    PlaySound(&gameOverSound);
}

eng::Json PlayerSoundController::StateSection() const {
    const char* continuous = activeContinuousSoundGroup_ == &eatingSounds     ? "eating"
                             : activeContinuousSoundGroup_ == &drinkingSounds ? "drinking"
                                                                              : nullptr;
    return eng::Json{{"footsteps", footstepsPlayed_},
                     {"continuous", continuous ? eng::Json(continuous) : eng::Json()},
                     {"dead", isDead_},
                     {"waitingForLanding", isWaitingForLanding_}};
}
