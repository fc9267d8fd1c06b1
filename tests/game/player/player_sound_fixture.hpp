#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/register.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/recording_audio_backend.hpp"
#include "engine/audio/register.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/player/player_sound_controller.hpp"
#include "game/player/player_sound_sources.hpp"
#include "tests/game/player/player_needs_fixture.hpp"

namespace player_test {

// Drives the mover every frame with a forward input, as the brain's move command does, and
// keeps the body's position at the end of each frame's update.
class Walker : public eng::Component {
  public:
    float input = 0.0f;
    PlayerMove* move = nullptr;
    void Update() override {
        if (move && input != 0.0f) move->TryMove(0.0f, input);
    }
};

// The needs fixture's mouse with a damage taker, its two audio sources, a sound controller with
// short test clips in every group, and a walker; sounds go to a recording backend.
class PlayerSoundTest : public PlayerNeedsTest {
  protected:
    void SetUp() override {
        PlayerNeedsTest::SetUp();
        eng::RegisterAudioComponents();
        eng::RegisterAnimComponents();
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        rec = backend.get();
        eng::AudioSystem::Get().SetBackend(std::move(backend));
        taker = player->AddComponent<DamageTaker>();
        taker->dieInterval = 0.5f;
        auto* sources = player->AddComponent<PlayerSoundSources>();
        sources->oneShotSource = Source("OneShot");
        continuous = Source("Continuous");
        sources->continuousAudioSource = continuous;
        sound = player->AddComponent<PlayerSoundController>();
        sound->footstepSounds = Group("step", 3, 0.5f, 0.05f);
        sound->jumpSounds = Group("jump", 1, 0.8f, 0.1f);
        sound->eatingSounds = Group("eat", 2, 0.6f, 0.25f);
        sound->drinkingSounds = Group("drink", 2, 0.7f, 0.25f);
        sound->itemPickSound = {Clip("pick", 0.05f), 0.9f};
        sound->itemPutSound = {Clip("put", 0.05f), 0.4f};
        sound->gameOverSound = {Clip("over", 0.5f), 1.0f};
        walker = player->AddComponent<Walker>();
        walker->move = move;
    }

    static eng::AudioClipPtr Clip(const std::string& name, float seconds) {
        return std::make_shared<eng::AudioClip>(
            name, 1, 8000, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.25f));
    }
    // `count` clips "<prefix>_1"... of `seconds` each, at volume 1 in a group of `volume`.
    static PlayerSoundGroup Group(const std::string& prefix, int count, float volume,
                                  float seconds) {
        PlayerSoundGroup g;
        g.volume = volume;
        for (int i = 1; i <= count; ++i)
            g.clips.push_back({Clip(prefix + "_" + std::to_string(i), seconds), 1.0f});
        return g;
    }
    eng::AudioSource* Source(const std::string& name) {
        auto* s =
            eng::GameObject::Create(name, player->transform())->AddComponent<eng::AudioSource>();
        s->playOnAwake = false;
        return s;
    }
    // An animator whose base layer has the states "Walk", "Run" and "Idle", the gait following
    // the int parameter "gait" (0 walk, 1 run, 2 idle) with transitions of `blend` seconds.
    eng::Animator* AddGaitAnimator(float blend = 0.0f) {
        auto state = [blend](const char* name, int self) {
            eng::Json transitions = eng::Json::array();
            const char* names[] = {"Walk", "Run", "Idle"};
            for (int to = 0; to < 3; ++to)
                if (to != self)
                    transitions.push_back(
                        {{"to", names[to]},
                         {"duration", blend},
                         {"hasFixedDuration", true},
                         {"conditions",
                          {{{"parameter", "gait"}, {"mode", "Equals"}, {"threshold", to}}}}});
            return eng::Json{{"name", name}, {"length", 1}, {"transitions", transitions}};
        };
        const eng::Json j = {
            {"name", "Gait"},
            {"parameters", {{{"name", "gait"}, {"type", "Int"}, {"default", 0}}}},
            {"layers",
             {{{"name", "Base Layer"},
               {"defaultState", "Walk"},
               {"states", {state("Walk", 0), state("Run", 1), state("Idle", 2)}}}}}};
        std::string error;
        auto controller = eng::RuntimeAnimatorController::FromJson(j, "gait", error);
        EXPECT_TRUE(controller) << error;
        auto* animator = player->AddComponent<eng::Animator>();
        animator->SetRuntimeAnimatorController(controller);
        return animator;
    }

    int Steps() const { return rec->CountStarts("step", "OneShot"); }
    // Walks for `frames` frames at `input`; the distance walked along the ground.
    float Walk(int frames, float input = 1.0f) {
        walker->input = input;
        const eng::Vec3 from = player->transform()->position();
        Step(frames);
        walker->input = 0.0f;
        const eng::Vec3 d = player->transform()->position() - from;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    eng::RecordingAudioBackend* rec = nullptr;
    DamageTaker* taker = nullptr;
    eng::AudioSource* continuous = nullptr;
    PlayerSoundController* sound = nullptr;
    Walker* walker = nullptr;
};

}  // namespace player_test
