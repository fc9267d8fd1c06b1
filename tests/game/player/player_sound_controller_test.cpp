/*
 * Tests which sounds the player makes and when, by reading a recorder of audio source events while
 * the mouse is walked through a real scene. Footsteps come from distance covered: progress grows
 * as the mouse moves and a step sounds when it is complete, except in water, in the air or when
 * dead. Eating and drinking share one continuous source, where a new activity cuts the old clip,
 * while picking, dropping, jumping and dying play as one-shots. Tests call Init before they act,
 * and compare event counts, volumes and frames with what the mouse did.
 */
#include "game/player/player_sound_controller.hpp"

#include <cmath>

#include "engine/physics/box_collider.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "tests/game/player/player_sound_fixture.hpp"

namespace player_test {
namespace {

using Kind = eng::AudioSourceEvent::Kind;

// Footsteps follow the walked distance: the step distance comes from the animator's gait and,
// walking, from the input curve (0.25 at the slightest input to 1 at full input).
struct GaitCase {
    // Becomes the suffix of the test's name, so it must be unique and made of characters
    // GoogleTest accepts, such as letters and digits.
    const char* name;
    int gait;  // 0 walk, 1 run, 2 idle; -1: no animator
    float input;
    float stepDistance;  // 0: no footsteps
};

class FootstepSpacingTest : public PlayerSoundTest,
                            public ::testing::WithParamInterface<GaitCase> {};

TEST_P(FootstepSpacingTest, AStepSoundsAfterEachStepDistanceWalked) {
    const GaitCase& c = GetParam();
    if (c.gait >= 0) AddGaitAnimator()->SetInteger("gait", c.gait);
    sound->Init();
    Walk(2, c.input);
    // Walking follows 0.25 + 0.75 x input: half input gives 0.625. Full input backwards gives the
    // same 0.625, so it counts as half.
    EXPECT_NEAR(sound->StepDistance(), c.stepDistance, 1e-5f);
    std::vector<float> walkedAtStep;
    float walked = 0.0f;
    for (int frame = 0; frame < 150; ++frame) {
        const int before = Steps();
        walked += Walk(1, c.input);
        // A step is noticed at the end of the frame it falls in, so the recorded distance can be
        // late by up to one frame's walk.
        if (Steps() > before) walkedAtStep.push_back(walked);
    }
    if (c.stepDistance <= 0.0f) {
        EXPECT_EQ(Steps(), 0);
        EXPECT_FLOAT_EQ(sound->FootstepProgress(), 0.0f);
        return;
    }
    // The mean distance per frame is the tolerance for the gaps below, since both ends of a gap
    // are measured in whole frames.
    const float perFrame = walked / 150.0f;
    // Three steps give at least two gaps to compare; with fewer, the loop would prove little or
    // nothing.
    ASSERT_GE(walkedAtStep.size(), 3u);
    EXPECT_NEAR(static_cast<float>(Steps()), walked / c.stepDistance, 1.0f);
    for (size_t i = 1; i < walkedAtStep.size(); ++i)
        EXPECT_NEAR(walkedAtStep[i] - walkedAtStep[i - 1], c.stepDistance, perFrame + 1e-3f)
            << "step " << i;
    for (const auto& e : rec->Starts("step"))
        EXPECT_FLOAT_EQ(e.volume, 0.5f) << "clip volume 1 x group volume 0.5";
}

INSTANTIATE_TEST_SUITE_P(Gaits, FootstepSpacingTest,
                         ::testing::Values(GaitCase{"WalkFullInput", 0, 1.0f, 1.0f},
                                           GaitCase{"WalkHalfInput", 0, 0.5f, 0.625f},
                                           GaitCase{"WalkBackwardsAtHalf", 0, -1.0f, 0.625f},
                                           GaitCase{"Run", 1, 1.0f, 1.2f},
                                           GaitCase{"IdleState", 2, 1.0f, 0.0f},
                                           GaitCase{"NoAnimatorWalks", -1, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerSoundTest, BetweenWalkAndRunTheGaitChangesHalfwayThroughTheBlend) {
    // A blend of one second is long enough to look at both of its halves.
    eng::Animator* animator = AddGaitAnimator(1.0f);
    sound->Init();
    walker->input = 1.0f;
    Step(2);
    animator->SetInteger("gait", 1);
    Step(6);  // 0.1 s into the 1 s blend
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(sound->StepDistance(), 1.0f) << "still walking";
    // 6 + 30 frames are 0.6 s of the 1 s blend. The next 30 frames reach 1.1 s, so the blend is
    // over before the gait changes again.
    Step(30);  // past the half
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(sound->StepDistance(), 1.2f) << "running";
    Step(30);
    animator->SetInteger("gait", 2);
    Step(2);
    // Asserted so that the zero below is known to come from inside the blend and not from a
    // finished change to idle.
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(sound->StepDistance(), 0.0f) << "towards another state: that state at once";
}

TEST_F(PlayerSoundTest, NoFootstepsInWaterAndThePartStepIsForgotten) {
    sound->Init();
    // Leaves some progress behind, so that the zero found in the water shows a reset and not a
    // step that never began.
    Walk(4);  // a part of a step
    EXPECT_GT(sound->FootstepProgress(), 0.0f);
    // Large enough that a second of walking does not leave it, and a trigger, so it does not hold
    // the mouse back.
    eng::BoxCollider* pond = Box("Pond", {0, 0, 0}, {200, 0.4f, 200}, "Water");
    pond->isTrigger = true;
    pond->Refresh();
    pond->gameObject()->AddComponent<Water>();
    Step();
    ASSERT_TRUE(sound->IsTouchingWater());
    Walk(60);
    EXPECT_EQ(Steps(), 0);
    EXPECT_FLOAT_EQ(sound->FootstepProgress(), 0.0f);

    // Water without a drink source on the same layer does not count.
    eng::Object::DestroyImmediate(pond->gameObject()->GetComponent<Water>());
    Step();
    EXPECT_FALSE(sound->IsTouchingWater());
    Walk(60);
    // Without an animator, full input walks with steps of 1 m, so nine steps stand for about nine
    // metres in 60 frames.
    EXPECT_GE(Steps(), 9);
}

TEST_F(PlayerSoundTest, AfterAJumpFootstepsWaitForTheLanding) {
    move->gravity = -20.0f;  // the template's jump: 0.6 s in the air
    move->jumpHeight = 6.0f;
    sound->Init();
    Step(30);  // past the jump's cooldown
    Walk(4);
    // The input stays on during the flight, so the mouse keeps moving forward and the silence is
    // not just due to standing still.
    walker->input = 1.0f;
    ASSERT_TRUE(move->TryJump());
    EXPECT_TRUE(sound->IsWaitingForLanding());
    EXPECT_FLOAT_EQ(sound->FootstepProgress(), 0.0f);
    EXPECT_EQ(rec->CountStarts("jump", "OneShot"), 1);
    EXPECT_FLOAT_EQ(rec->Starts("jump")[0].volume, 0.8f);
    int frames = 0;
    // The limit of 120 frames keeps a mouse that never lands from hanging the test; the assertion
    // after the loop reports that case.
    while (!move->IsGrounded() && frames < 120) {
        Step();
        ++frames;
        if (!move->IsGrounded()) EXPECT_EQ(Steps(), 0) << "frame " << frames;
    }
    ASSERT_TRUE(move->IsGrounded());
    EXPECT_FALSE(sound->IsWaitingForLanding());
    Walk(60);
    EXPECT_GE(Steps(), 9) << "back on the ground";
}

TEST_F(PlayerSoundTest, DyingSilencesEverythingAndTheRespawnBringsItBack) {
    sound->Init();
    Reach(MakeFood("Berry", ItemType::Berry, {1.5f, 0.5f, 0}, 0, 10));
    ASSERT_TRUE(picker->TryPick());
    ASSERT_TRUE(eater->TryEat());
    Step();
    ASSERT_EQ(rec->CountStarts("eat", "Continuous"), 1);
    // Taken just before the blow. No frame is stepped until the checks, so both events must come
    // from the damage call itself.
    const size_t before = rec->events().size();
    taker->TakeDamage(nullptr, 1e6f, true);
    ASSERT_TRUE(sound->IsDead());
    // The game-over sound plays and the continuous source stops, in that frame.
    ASSERT_GE(rec->events().size(), before + 2);
    EXPECT_EQ(rec->CountStarts("over", "OneShot"), 1);
    EXPECT_EQ(rec->CountStops("Continuous"), 1);
    Walk(60);  // still being pushed while dying
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(rec->CountStarts("eat"), 1) << "no eating sound for the dead";

    // The respawn restores every respawnable component of the player, as the spawner does.
    for (auto& c : player->components())
        if (auto* r = dynamic_cast<IRespawnable*>(c.get())) r->OnRespawn();
    EXPECT_FALSE(sound->IsDead());
    Walk(60);
    EXPECT_GE(Steps(), 9);
    // A second meal shows that the continuous source works again; its count then goes from 1 to 2.
    Reach(MakeFood("Corn", ItemType::Corn, {1.5f, 0.5f, 0}, 0, 10));
    ASSERT_TRUE(picker->TryPick());
    ASSERT_TRUE(eater->TryEat());
    Step();
    EXPECT_EQ(rec->CountStarts("eat", "Continuous"), 2) << "meals are heard again";
}

TEST_F(PlayerSoundTest, ATeleportOrARespawnElsewhereIsNotWalked) {
    sound->Init();
    walker->input = 1.0f;
    Step(3);
    const int before = Steps();
    // Here the mouse is moved first and the controller told afterwards, so that it measures on
    // from the new place.
    move->SnapTo({20, 0.5f, 20}, {}, true);
    sound->OnTeleported();
    Step();
    EXPECT_EQ(Steps(), before) << "the jump of 28 m is no step";
    EXPECT_LT(sound->FootstepProgress(), 0.5f);

    // The other order: the respawn is announced before the move. The jump of about 57 m that
    // follows must still not count as walking.
    sound->OnRespawn();
    move->SnapTo({-20, 0.5f, -20}, {}, true);
    const float walked = Walk(60);
    // Steps are 1 m long here, so their number since the first teleport matches the metres walked,
    // within one step.
    EXPECT_NEAR(static_cast<float>(Steps() - before), walked, 1.0f);
}

TEST_F(PlayerSoundTest, WithoutFootstepClipsTheProgressResetsAtEachStep) {
    // The group has an entry but no clip in it. Progress must still wrap at each step, or it would
    // grow without end.
    sound->footstepSounds.clips = {{nullptr, 1.0f}};
    sound->Init();
    for (int frame = 0; frame < 90; ++frame) {
        Walk(1);
        EXPECT_LT(sound->FootstepProgress(), 1.0f);
    }
    EXPECT_EQ(rec->CountStarts(), 0);
}

TEST_F(PlayerSoundTest, EatingLoopsWhileWalkingAndDrinkingCutsItInTheSameFrame) {
    sound->Init();
    // Thirst is kept from changing during the test, and hydration is set to 0 so that the mouse
    // has room to drink.
    pm->thirstInterval = 1e9f;
    pm->SetHydration(0);
    eng::GameObject* pond = eng::GameObject::Create("DrinkingPlace");
    pond->SetLayer(Layer("Water"));
    // Placed 50 m below, where the mouse does not touch it: footsteps go on, and the contact
    // reported by hand further down gives the eater its drinking place.
    pond->transform()->SetPosition({0, -50, 0});
    auto* col = pond->AddComponent<eng::SphereCollider>();
    col->isTrigger = true;
    pond->AddComponent<Water>();
    eater->OnTriggerEnter(col);
    // The meal must outlast the 60 frames of walking, so that it is still going on when it is
    // undone.
    eater->eatInterval = 3.0f;
    Reach(MakeFood("Berry", ItemType::Berry, {1.5f, 0.5f, 0}, 0, 10));
    ASSERT_TRUE(picker->TryPick());
    ASSERT_TRUE(eater->TryEat());
    const float walked = Walk(60);
    EXPECT_GE(Steps(), static_cast<int>(walked) - 1) << "footsteps go on while eating";
    const auto eats = rec->Starts("eat", "Continuous");
    ASSERT_GE(eats.size(), 3u) << "0.25 s clips follow one another for a second";
    for (const auto& e : eats)
        EXPECT_FLOAT_EQ(e.volume, 0.6f);

    // Switch while an eating clip sounds (between two clips the source rests for a frame).
    if (!continuous->isPlaying()) Step();
    ASSERT_TRUE(continuous->isPlaying());
    // Undo and drink happen without a frame between them, so the next update sees a direct change
    // from eating to drinking.
    ASSERT_TRUE(eater->UndoEat());
    ASSERT_TRUE(eater->TryDrink());
    const size_t before = rec->events().size();
    Step();
    std::vector<eng::AudioSourceEvent> e;
    // Footsteps may sound in the same frame, so events are filtered by source before they are
    // counted.
    for (size_t i = before; i < rec->events().size(); ++i)
        if (rec->events()[i].source == "Continuous") e.push_back(rec->events()[i]);
    ASSERT_EQ(e.size(), 2u);
    const auto& stop = e[0];
    const auto& drink = e[1];
    EXPECT_EQ(stop.kind, Kind::Stop) << "the eating clip is cut";
    EXPECT_EQ(drink.kind, Kind::Play);
    EXPECT_NE(drink.clip.find("drink"), std::string::npos);
    EXPECT_EQ(stop.frame, drink.frame);
    EXPECT_TRUE(continuous->isPlaying());
    EXPECT_FLOAT_EQ(drink.volume, 0.7f);
    // Compared by address: the controller returns its own group and not a copy.
    EXPECT_EQ(sound->ActiveContinuousSoundGroup(), &sound->drinkingSounds);

    ASSERT_TRUE(eater->TryUndoDrink());
    Step();
    EXPECT_EQ(sound->ActiveContinuousSoundGroup(), nullptr);
    EXPECT_EQ(rec->events().back().kind, Kind::Stop) << "the drinking clip is cut at once";
}

TEST_F(PlayerSoundTest, PickAndPutPlayTheirSoundsAtTheirVolumes) {
    sound->Init();
    Reach(MakeItem<Item>("Branch", ItemType::Branch, {1.5f, 0.5f, 0}));
    ASSERT_TRUE(picker->TryPick());
    ASSERT_TRUE(picker->TryDrop());
    const auto starts = rec->Starts("", "OneShot");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].clip, "pick");
    EXPECT_FLOAT_EQ(starts[0].volume, 0.9f);
    EXPECT_EQ(starts[1].clip, "put");
    EXPECT_FLOAT_EQ(starts[1].volume, 0.4f);
    // A null entry and one without a clip are both refused with false, and an empty group has no
    // sound to pick.
    EXPECT_FALSE(sound->PlaySound(nullptr));
    AudioClipVolume silent;
    EXPECT_FALSE(sound->PlaySound(&silent));
    EXPECT_EQ(PlayerSoundController::GetRandomSound(PlayerSoundGroup{}), nullptr);
}

TEST_F(PlayerSoundTest, RandomClipsComeFromTheWholeGroup) {
    sound->Init();
    int seen[3] = {};
    for (int i = 0; i < 300; ++i) {
        const AudioClipVolume* s = PlayerSoundController::GetRandomSound(sound->footstepSounds);
        ASSERT_NE(s, nullptr);
        // The last character of the clip's name is its number: a name ending in 3 counts at index
        // 2. Names must end in 1 to 3 to stay inside the array.
        ++seen[s->clip->name().back() - '1'];
    }
    // About 100 of the 300 draws are expected for each clip, with a deviation of about 8, so
    // chance will hardly bring one down to 60.
    for (int n : seen)
        EXPECT_GT(n, 60) << "uniform over three clips";
}

}  // namespace
}  // namespace player_test
