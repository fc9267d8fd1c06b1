/*
 * Checks how a creature looks and moves on screen: being switched off far from the player, turning
 * see-through, playing idles and walks, and following uneven ground. Modelled gives a creature two
 * coloured parts, and Freeze pins it in place so that a visual rule can be tested without the
 * brain interfering. The animation tests pair a small controller with NpcAnimator, which copies
 * the brain's and agent's state into animator parameters on each frame. The idle and walk draws
 * are also tested alone, with seeded random numbers.
 */
#include <cmath>
#include <limits>

#include "engine/anim/animator.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/renderers.hpp"
#include "game/creatures/nav_mesh_graphic_grounding.hpp"
#include "game/creatures/npc_animator.hpp"
#include "game/player/player_graphic_root.hpp"
#include "tests/game/creatures/creature_fixture.hpp"

namespace creature_test {
namespace {

using State = AIBrain::AI_State;
using eng::render::Material;
using eng::render::PrimitiveRenderer;

const eng::Color kBody{0.8f, 0.2f, 0.2f, 1.0f};
const eng::Color kHead{0.2f, 0.2f, 0.8f, 1.0f};
const Material kSeeThrough{{0.5f, 0.5f, 0.5f, 0.35f}, true};

// A controller with the parameters the driver writes, an "Idle"-tagged (or, untagged, a
// plain) idle state and a walk.
eng::AnimatorControllerPtr Controller(bool idleTagged = true) {
    // The tag is spliced in together with its trailing comma, so the text remains valid JSON when
    // it is left out.
    const std::string tag = idleTagged ? R"("tag": "Idle",)" : "";
    const std::string text = R"({"name": "Critter", "parameters": [
        {"name": "speed", "type": "Float"}, {"name": "idleType", "type": "Int"},
        {"name": "walkType", "type": "Int"}, {"name": "isInCombat", "type": "Bool"}],
      "layers": [{"name": "Base Layer", "states": [
        {"name": "Idle", )" + tag +
                             R"( "length": 1, "transitions": [
          {"to": "Walk", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.1}]}]},
        {"name": "Walk", "length": 1, "transitions": [
          {"to": "Idle", "conditions": [{"parameter": "speed", "mode": "Less", "threshold": 0.1}]}]}]}]})";
    std::string error;
    auto c = eng::RuntimeAnimatorController::FromJson(eng::Json::parse(text), "critter", error);
    // A non-fatal check is used because the function returns a value, which ASSERT_TRUE does not
    // allow.
    EXPECT_TRUE(c) << error;
    return c;
}

class CreaturePresentationTest : public CreatureWorldTest {
  protected:
    void SetUp() override {
        CreatureWorldTest::SetUp();
        RegisterContentComponents();
        habitat = MakeHabitat("Meadow", {{-15, 0, -15}});
    }

    // A creature whose model (body and head, scaled 1.5) stands under "Graphic".
    AIBrain* Modelled(Vec3 pos, const std::function<void(AIBrain*)>& more = nullptr) {
        return Creature(habitat, pos, 1, nullptr, [&](AIBrain* b) {
            auto* graphic = eng::GameObject::Create("Graphic", b->transform());
            auto* model = eng::GameObject::Create("Model", graphic->transform());
            // A scale other than 1 makes it visible if culling and restoring the model fails to
            // bring its own scale back.
            model->transform()->SetLocalScale(Vec3::One() * 1.5f);
            for (const auto& [name, color] : {std::pair{"Body", kBody}, std::pair{"Head", kHead}})
                eng::GameObject::Create(name, model->transform())
                    ->AddComponent<PrimitiveRenderer>()
                    ->material.color = color;
            b->graphicGo = graphic;
            if (more) more(b);
        });
    }
    // Holds the creature still at `pos`, facing `yaw` degrees from +z.
    static void Freeze(AIBrain* b, Vec3 pos, float yaw) {
        // The brain is disabled and the path dropped first; otherwise the creature could walk off
        // again after the warp.
        b->ForceState(State::DISABLED);
        b->NavAgent()->ResetPath();
        b->NavAgent()->Warp(pos);
        b->transform()->SetRotation(eng::Quat::Euler(0, yaw, 0));
    }
    // Colours come in the order of the look's parts, here Body and then Head, and the comparisons
    // rely on that order.
    static std::vector<eng::Color> Colors(AIBrain* b) {
        std::vector<eng::Color> out;
        for (auto* p : b->Look().Parts())
            out.push_back(p->material.color);
        return out;
    }

    Habitat* habitat = nullptr;
};

// The zone's 4 m radius leaves room for walking without upsetting the distances. A creature
// between x -19 and -11 is 56 to 64 m from a player at x 45 and 41 to 49 m from one at x 30, on
// either side of the 50 m limit. Coming back is allowed far less time than switching off, 0.22 s
// against 2.05 s.
TEST_F(CreaturePresentationTest, AFarPatrollingCreatureIsSwitchedOffAndBackOnNearThePlayer) {
    player->transform()->SetPosition({-15, 0, 0});
    AIBrain* b = Modelled({-15, 0, -15});
    Frames(2);
    ASSERT_FALSE(b->IsRenderDisabled());
    ASSERT_EQ(b->CurState(), State::PATROL);

    player->transform()->SetPosition({45, 0, -15});  // 60 m away
    ASSERT_TRUE(StepUntil([&] { return b->IsRenderDisabled(); }, 2.05f));
    EXPECT_FALSE(b->ModelObj()->activeSelf());
    EXPECT_FALSE(b->NavAgent()->enabled());
    const Vec3 culledAt = b->transform()->position();
    // Three seconds pass in which a walking creature would have moved. The position is compared
    // exactly, and the state must still be PATROL so that the creature can resume.
    Frames(180);
    EXPECT_EQ(b->transform()->position(), culledAt) << "a culled creature does not walk";
    EXPECT_EQ(b->CurState(), State::PATROL);

    player->transform()->SetPosition({30, 0, -15});  // within 50 m
    ASSERT_TRUE(StepUntil([&] { return !b->IsRenderDisabled(); }, 0.22f));
    EXPECT_TRUE(b->ModelObj()->activeSelf());
    EXPECT_TRUE(b->NavAgent()->enabled());
    EXPECT_FLOAT_EQ(b->ModelObj()->transform()->localScale().y, 1.5f);
}

// The creature stands 5 m behind the player, who faces +z, so yaw 0 means both look the same way.
// The visuals entry has an empty material list, so the parts keep their own colours until the
// see-through material replaces them.
TEST_F(CreaturePresentationTest, ACreatureBehindThePlayerFacingItsWayTurnsSeeThrough) {
    archetype->visuals = {{{}, kSeeThrough}};
    player->transform()->SetPosition({-15, 0, -5});
    player->AddComponent<PlayerGraphicRoot>();
    AIBrain* b = Modelled({-15, 0, -10});
    Frames(1);
    Freeze(b, {-15, 0, -10}, 0);
    ASSERT_TRUE(StepUntil([&] { return b->IsTransparentApplied(); }, 1.05f));
    for (const eng::Color& c : Colors(b))
        EXPECT_EQ(c, kSeeThrough.color);

    Freeze(b, {-15, 0, -10}, 25);  // turned away from the player's heading by more than 20°
    ASSERT_TRUE(StepUntil([&] { return !b->IsTransparentApplied(); }, 1.05f));
    EXPECT_EQ(Colors(b), (std::vector<eng::Color>{kBody, kHead}));

    // The creature is made see-through once more, so that CompleteDeath has something to undo.
    Freeze(b, {-15, 0, -10}, 0);
    ASSERT_TRUE(StepUntil([&] { return b->IsTransparentApplied(); }, 1.05f));
    b->CompleteDeath();
    EXPECT_EQ(Colors(b), (std::vector<eng::Color>{kBody, kHead})) << "the dead are opaque";
}

TEST_F(CreaturePresentationTest, ALookWithoutSeeThroughMaterialStaysOpaqueAndTakesItsColours) {
    const eng::Color coat{0.1f, 0.6f, 0.1f, 1.0f};
    // The list holds one material for two parts: the body takes it and the head keeps its colour.
    // The nullopt means that this look has no see-through material.
    archetype->visuals = {{{Material{coat, false}}, std::nullopt}};
    player->transform()->SetPosition({-15, 0, -5});
    AIBrain* b = Modelled({-15, 0, -10});
    Frames(1);
    Freeze(b, {-15, 0, -10}, 0);
    // 150 frames are 2.5 s, well past the 1.05 s in which the see-through test expects a switch.
    Frames(150);
    EXPECT_FALSE(b->IsTransparentApplied());
    EXPECT_EQ(Colors(b), (std::vector<eng::Color>{coat, kHead}))
        << "parts past the list keep theirs";
}

// Each row gives an idle type, its weight and its shortest and longest length; the limit is the
// time available for it.
struct IdleDrawCase {
    const char* name;
    std::vector<NpcAnimator::IdleAnimationSettings> rows;
    float limit;
    std::vector<int> allowed;  // empty: nothing may be drawn
    float minLength, maxLength;
};

// An idle is open to the draw if its weight is above 0 and its shortest length fits the limit.
// With a limit of 3, the 4 to 6 s idle drops out, while a 2 to 5 s idle under a limit of 2.5 stays
// and lasts 2 to 2.5 s. The fixed seed makes a failure repeatable.
TEST(NpcAnimatorDraw, IdlesFitTheLengthLimitAndFollowTheirWeights) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<IdleDrawCase> cases = {
        {"a 3 s wait leaves out the longer idle and the disabled one",
         {{1, 1, {2, 3}}, {2, 1, {4, 6}}, {3, 0, {0, 1}}},
         3,
         {1},
         2,
         3},
        {"the length is cut at the limit", {{1, 1, {2, 5}}}, 2.5f, {1}, 2, 2.5f},
        {"a negative minimum counts as 0", {{1, 1, {-1, 0.5f}}}, inf, {1}, 0, 0.5f},
        {"a maximum below the minimum gives the minimum", {{1, 1, {2, 1}}}, inf, {1}, 2, 2},
        {"nothing fits", {{1, 1, {4, 6}}, {2, -1, {0, 1}}}, 3, {}, 0, 0},
    };
    eng::Random random(7);
    for (const auto& c : cases) {
        for (int i = 0; i < 200; ++i) {
            float length = -1;
            const auto* row = NpcAnimator::DrawIdle(c.rows, c.limit, length, random);
            // When nothing may be drawn, the result is null and the length has no meaning, so the
            // remaining checks are skipped.
            if (c.allowed.empty()) {
                EXPECT_EQ(row, nullptr) << c.name;
                continue;
            }
            ASSERT_NE(row, nullptr) << c.name;
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), row->idleType), c.allowed.end())
                << c.name;
            EXPECT_GE(length, c.minLength) << c.name;
            EXPECT_LE(length, c.maxLength) << c.name;
        }
    }
}

// Weights 1 and 3 give the second idle a share of 3 / 4 = 0.75. Over 4000 draws the standard
// deviation is about 0.007, so the tolerance of 0.03 leaves room for chance while still catching a
// wrong weight. A walk of weight 0 is never drawn, and if no walk has a positive weight the result
// is 0.
TEST(NpcAnimatorDraw, DrawsFollowThePriorities) {
    eng::Random random(11);
    const std::vector<NpcAnimator::IdleAnimationSettings> idles = {{1, 1, {1, 2}}, {2, 3, {1, 2}}};
    const std::vector<NpcAnimator::WalkAnimationSettings> walks = {{4, 1}, {5, 0}, {6, 1}};
    int second = 0, fifth = 0;
    float length = 0;
    for (int i = 0; i < 4000; ++i) {
        // The limit of 10 exceeds both idles' shortest lengths, so the row is not null and can be
        // read directly.
        second += NpcAnimator::DrawIdle(idles, 10, length, random)->idleType == 2 ? 1 : 0;
        fifth += NpcAnimator::DrawWalk(walks, random) == 5 ? 1 : 0;
    }
    EXPECT_NEAR(second / 4000.0, 0.75, 0.03);
    EXPECT_EQ(fifth, 0);
    EXPECT_EQ(NpcAnimator::DrawWalk({{3, 0}, {4, -2}}, random), 0);
}

// A stop chance of 1 with a fixed 3 s wait makes the patrol pause predictably. Of the two idles
// only type 1 fits that wait, despite the higher weight of type 2, and of the walks only type 3
// has any weight.
TEST_F(CreaturePresentationTest, TheAnimatorFollowsWalkingWaitingAndFighting) {
    npc->_stopChance = 1.0f;
    npc->_stopTimeRange = {3.0f, 3.0f};
    NpcAnimator* driver = nullptr;
    AIBrain* b = Creature(habitat, {-15, 0, -15}, 1, nullptr, [&](AIBrain* brain) {
        brain->gameObject()->AddComponent<eng::Animator>()->SetRuntimeAnimatorController(
            Controller());
        driver = brain->gameObject()->AddComponent<NpcAnimator>();
        driver->idleAnimations = {{1, 1, {1, 2}}, {2, 5, {4, 6}}};
        driver->walkAnimations = {{0, 0}, {3, 1}};
    });
    auto* anim = b->GetComponent<eng::Animator>();
    // These flags guard against an empty success: the checks inside the branches prove nothing
    // unless the creature both walked and idled during the 20 s.
    bool walked = false, idled = false;
    for (int i = 0; i < 60 * 20; ++i) {
        Frames(1);
        const float speed = b->NavAgent()->velocity().Length();
        ASSERT_NEAR(anim->GetFloat("speed"), speed, 1e-4f);
        if (speed > 0.01f) {
            walked = true;
            EXPECT_EQ(anim->GetInteger("walkType"), 3);
            EXPECT_EQ(anim->GetInteger("idleType"), 0);
        }
        if (anim->GetInteger("idleType") != 0) {
            idled = true;
            EXPECT_EQ(anim->GetInteger("idleType"), 1) << "the 4-6 s idle never fits a 3 s wait";
            EXPECT_TRUE(b->IsPatrolWaiting());
            // An idle must end no later than the wait it fills; the 0.05 s is slack of three
            // frames between the two timers.
            EXPECT_LE(driver->IdleTimeLeft(), b->PatrolWaitTimeLeft() + 0.05f);
        }
        EXPECT_FALSE(anim->GetBool("isInCombat"));
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(idled);

    // One point of damage from the player is enough to start a fight, which must also cancel any
    // special idle by the next frame.
    b->DamageTaker()->TakeDamage(player, 1.0f, true);
    Frames(1);
    EXPECT_TRUE(anim->GetBool("isInCombat"));
    EXPECT_EQ(anim->GetInteger("idleType"), 0);
}

// The 30 s wait outlasts the 12 s that are stepped, so the creature is still waiting at the end.
// The driver thus has many frames in which it could start an idle or repeat the warning, and it
// may do neither.
TEST_F(CreaturePresentationTest, IdlesBlockedByAnUntaggedStateAreReportedOnce) {
    npc->_stopChance = 1.0f;
    npc->_stopTimeRange = {30.0f, 30.0f};
    LogCapture warnings(eng::LogType::Warning);
    AIBrain* b = Creature(habitat, {-15, 0, -15}, 1, nullptr, [&](AIBrain* brain) {
        brain->gameObject()->AddComponent<eng::Animator>()->SetRuntimeAnimatorController(
            Controller(false));
        brain->gameObject()->AddComponent<NpcAnimator>()->idleAnimations = {{1, 1, {1, 2}}};
    });
    Frames(60 * 12);
    EXPECT_TRUE(b->IsPatrolWaiting());
    EXPECT_EQ(b->GetComponent<eng::Animator>()->GetInteger("idleType"), 0);
    EXPECT_EQ(warnings.Count("NpcAnimator: base layer state for Spider is not tagged 'Idle'. "
                             "Special idle switch is blocked."),
              1);
}

struct GroundCase {
    const char* name;
    float groundTop;  // the agent stands at 0
    float expected;
};

// The correction is held to 0.2 m either way: a step of 0.45 gives 0.2, a dip of -0.3 gives -0.2,
// and 0.1 passes unchanged. It is added to the graphic's authored height of 0.05, so the high step
// ends at 0.25.
TEST_F(CreaturePresentationTest, TheModelFollowsTheGroundByAtMostTheCorrection) {
    const std::vector<GroundCase> cases = {
        {"a low step", 0.1f, 0.1f},
        {"a 0.45 m step", 0.45f, 0.2f},
        {"a dip", -0.3f, -0.2f},
    };
    float x = -20;
    for (const auto& c : cases) {
        // Steps are 2 m wide and 8 m apart, so one case's box cannot lie under the next creature.
        x += 8;
        auto* step = eng::GameObject::Create("Step");
        // The box is 1 m high, so a centre 0.5 below groundTop puts its upper face exactly there.
        step->transform()->SetPosition({x, c.groundTop - 0.5f, 10});
        step->AddComponent<eng::BoxCollider>()->size = {2, 1, 2};
        auto* go = eng::GameObject::Create("Critter");
        // Kept inactive until graphicRoot is set, so the grounding component wakes with its target
        // and the authored height in place.
        go->SetActive(false);
        go->transform()->SetPosition({x, 0, 10});
        go->AddComponent<eng::NavMeshAgent>();
        auto* graphic = eng::GameObject::Create("Graphic", go->transform());
        graphic->transform()->SetLocalPosition({0, 0.05f, 0});
        auto* ground = go->AddComponent<NavMeshGraphicGrounding>();
        ground->graphicRoot = graphic->transform();
        go->SetActive(true);
        Frames(2);
        // After two frames the model must have begun to move but not yet arrived, which rules out
        // both a missing correction and a sudden jump.
        const float first = graphic->transform()->localPosition().y - 0.05f;
        EXPECT_GT(std::abs(first), 0.0f) << c.name;
        EXPECT_LT(std::abs(first), std::abs(c.expected)) << c.name << ": smoothed";
        Frames(60);
        EXPECT_NEAR(graphic->transform()->localPosition().y, 0.05f + c.expected, 1e-3f) << c.name;
        // With the agent off the correction must fade, bringing the graphic back to its authored
        // height within a second.
        go->GetComponent<eng::NavMeshAgent>()->SetEnabled(false);
        Frames(60);
        EXPECT_NEAR(graphic->transform()->localPosition().y, 0.05f, 1e-3f)
            << c.name << ": no agent, no correction";
    }
}

}  // namespace
}  // namespace creature_test
