/*
 * Gives the animation tests an engine with the animation components registered, and helpers to
 * build an animator, step it by hand and name its current state. A controller comes from a content
 * file or parsed text, goes to MakeAnimator, and is then driven by Run and read by State.
 */
#pragma once

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/register.hpp"
#include "engine/scene/game_object.hpp"
#include "tests/support/engine_fixture.hpp"

// Animators on fresh objects, controllers from this folder's content or from inline JSON.
class AnimTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::RegisterAnimComponents();
    }
    std::string ContentRoot() const override {
        return std::string(BRAMBLETON_SOURCE_DIR) + "/tests/engine/anim/content";
    }

    eng::Animator* MakeAnimator(const eng::AnimatorControllerPtr& controller,
                                const std::string& name = "Mouse") {
        auto* a = eng::GameObject::Create(name)->AddComponent<eng::Animator>();
        a->SetRuntimeAnimatorController(controller);
        return a;
    }
    eng::Animator* Locomotion(const std::string& name = "Mouse") {
        auto c = eng::AnimatorControllers::Load("animators/locomotion.json");
        EXPECT_TRUE(c);
        return MakeAnimator(c, name);
    }
    static eng::AnimatorControllerPtr Parse(const std::string& text) {
        std::string error;
        auto c = eng::RuntimeAnimatorController::FromJson(eng::Json::parse(text), "inline", error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    // Advances by hand in steps of `dt` for `seconds`.
    static void Run(eng::Animator* a, float seconds, float dt = 0.05f) {
        // The small margin keeps rounding in the summed t from adding a step. A length that is no
        // multiple of dt overshoots: 0.12 at 0.05 runs three steps, 0.15 s.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            a->Update(dt);
    }
    // Tries the listed names in order and gives "?" for others, so a new state name must be added
    // here.
    static std::string State(eng::Animator* a, int layer = 0) {
        auto info = a->GetCurrentAnimatorStateInfo(layer);
        for (const char* n : {"Idle", "Walk", "Idle Variant", "Jump Start", "Airborne", "Dead",
                              "Neutral", "Blink", "A", "B", "C", "Loop", "Next", "Other"})
            if (info.IsName(n)) return n;
        return "?";
    }
};
