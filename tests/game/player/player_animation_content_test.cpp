/*
 * Plays the authored animation clips on the authored prefabs and checks that they fit. Each state
 * on the first animator layer is entered and advanced a little while the error log is captured,
 * and errors that mention an animation clip fail the test. As a clip could bind well and still
 * move nothing, the walk is also measured by how far parts of the model travel. The mouse is one
 * known prefab, while the creatures are taken from whatever their folder holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/creatures/ai_brain.hpp"
#include "tests/game/player/player_fixture.hpp"

using namespace player_test;

namespace {

// The authored clips against the authored models: every curve finds its part.
class AnimationContentTest : public PlayerWorldTest {
  protected:
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed load
    // gives null, so callers have to check the result.
    static eng::GameObject* Spawn(const std::string& prefab) {
        std::string error;
        auto p = eng::Prefab::Load(prefab, error);
        EXPECT_TRUE(p) << prefab << ": " << error;
        return p ? p->Instantiate() : nullptr;
    }
    // Counts clip errors only; other errors logged while a prefab loads don't fail these tests.
    static int ClipErrors(const ErrorCapture& log) {
        int n = 0;
        for (auto& e : log.errors)
            if (e.find("Animation clip") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(AnimationContentTest, EveryMouseStatePlaysAClipThatFindsItsPartsAndTheWalkMovesTheLegs) {
    ErrorCapture log;
    eng::GameObject* mouse = Spawn("prefabs/player.json");
    ASSERT_TRUE(mouse);
    auto* animator = mouse->GetComponent<eng::Animator>();
    ASSERT_TRUE(animator && animator->runtimeAnimatorController());
    for (const auto& state : animator->runtimeAnimatorController()->layers()[0].states) {
        SCOPED_TRACE(state.fullPath);
        EXPECT_TRUE(state.motion) << "plays no clip";
        animator->Play(state.fullPathHash, 0, 0.0f);
        // The zero step enters the state at its start; the next one moves time on, so the clip is
        // sampled at two points.
        animator->Update(0.0f);
        animator->Update(0.2f);
    }
    EXPECT_EQ(ClipErrors(log), 0) << (log.errors.empty() ? "" : log.errors[0]);

    eng::Transform* foot = mouse->transform()->Find("Graphic/Mouse/FootLeft");
    eng::Transform* hind = mouse->transform()->Find("Graphic/Mouse/HindFootLeft");
    ASSERT_TRUE(foot && hind);
    animator->Play("Walk", 0, 0.0f);
    animator->Update(0.0f);
    // The baseline is the walk's own first pose, not the rest pose, so the distances below measure
    // movement within the clip.
    const eng::Vec3 footA = foot->localPosition(), hindA = hind->localPosition();
    // A whole stride is thus 0.5 s; a step of that length would bring the feet back to where they
    // began and show no movement.
    animator->Update(0.125f);  // a quarter of the stride
    EXPECT_GT(eng::Distance(foot->localPosition(), footA), 0.05f);
    EXPECT_GT(eng::Distance(hind->localPosition(), hindA), 0.05f);
    EXPECT_GT(foot->localPosition().y, footA.y) << "the front foot lifts as it swings";
}

TEST_F(AnimationContentTest, EveryCreatureStatePlaysAClipThatFindsItsPartsOnItsModel) {
    const auto dir = std::filesystem::path(BRAMBLETON_SOURCE_DIR) / "content/prefabs/creatures";
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().stem().string();
        // A new capture for each prefab, so one creature's errors aren't charged to the next.
        ErrorCapture log;
        eng::GameObject* creature = Spawn("prefabs/creatures/" + name + ".json");
        ASSERT_TRUE(creature);
        auto* animator = creature->GetComponent<eng::Animator>();
        if (!creature->GetComponent<AIBrain>() || !animator) {  // corpses and collections
            eng::Object::DestroyImmediate(creature);
            continue;
        }
        SCOPED_TRACE(name);
        ASSERT_TRUE(animator->runtimeAnimatorController());
        eng::Transform* graphic = creature->transform()->Find("Graphic");
        ASSERT_TRUE(graphic && graphic->childCount() > 0);
        // The model is taken by position, as the first child of Graphic, so its name doesn't
        // matter.
        eng::Transform* model = graphic->GetChild(0);
        // Read before any state plays, since playing moves the model.
        const eng::Vec3 rest = model->localPosition();
        for (const auto& state : animator->runtimeAnimatorController()->layers()[0].states) {
            EXPECT_TRUE(state.motion) << state.fullPath << " plays no clip";
            animator->Play(state.fullPathHash, 0, 0.0f);
            animator->Update(0.0f);
            animator->Update(0.2f);
        }
        EXPECT_EQ(ClipErrors(log), 0) << (log.errors.empty() ? "" : log.errors[0]);
        // The parameter is set by hand because the test drives the animator directly.
        animator->SetFloat("speed", 1.0f);  // walking, as the creature's driver says
        animator->Play("Walk", 0, 0.0f);
        animator->Update(0.0f);
        animator->Update(0.15f);
        EXPECT_GT(eng::Distance(model->localPosition(), rest), 0.01f) << "the walk moves the model";
        eng::Object::DestroyImmediate(creature);
        ++models;
    }
    // Without this floor the test would pass on an empty folder, or if each prefab were skipped
    // above.
    EXPECT_GE(models, 10);
}

}  // namespace
