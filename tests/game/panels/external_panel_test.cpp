/*
 * Drives one panel directly, without a spawner, and checks how it follows its target: position,
 * scale, opacity, rays and hiding. Spawn binds a probe, then Step runs a frame and the panel's own
 * end-of-frame update, so effects advance by 1/60 s a step. Other tests call the alpha and
 * position calculations on their own and compare them with worked values. The ray cache, its
 * counters and the hit buffer are static and shared by all panels. The last fixture loads faulty
 * parameters from JSON and expects one named error each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/game/panels/panel_probe.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

class ExternalPanelTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // PanelStage supplies the camera, whose field of view the backside test compares with the
        // target's angle.
        camera = PanelStage();
        GameObject* panelObj = GameObject::Create("Panel");
        panel = panelObj->AddComponent<ProbePanel>();
    }
    Probe* MakeProbe(Vec3 at, float range = 50) {
        GameObject* go = GameObject::Create("Probe");
        go->transform()->SetPosition(at);
        auto* p = go->AddComponent<Probe>();
        p->range = range;
        return p;
    }
    // A wall on the layer "Default" across the line of sight, `z` metres ahead.
    void Wall(float z) {
        GameObject* go = GameObject::Create("Wall");
        go->transform()->SetPosition({0, 0, z});
        go->AddComponent<BoxCollider>()->size = {20, 20, 0.5f};
    }
    // Updates the panel once per frame, as its spawner does at the end of the frame.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            panel->EndOfFrameUpdate();
        }
    }
    render::Camera* camera = nullptr;
    ProbePanel* panel = nullptr;
};

TEST_F(ExternalPanelTest, ScreenPositionAlphaFallsFromTheCentreToTheEdges) {
    Probe* probe = MakeProbe({0, 0, 10});
    panel->Spawn(probe);
    struct Case {
        Vec2 at;
        float alpha;
    };
    // Half the screen is 640 x 360 pixels.
    const std::vector<Case> cases = {
        {{640, 360}, 1},
        {{640 + 0.3f * 640, 360}, 1},
        {{640 + 0.6f * 640, 360}, 0.75f},
        {{640 - 0.6f * 640, 360}, 0.75f},
        {{640 + 0.9f * 640, 360}, 0.5f},
        {{1280, 360}, 0.5f},
        {{640, 360 + 0.6f * 360}, 0.75f},
        {{1280, 720}, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(panel->ScreenPositionAlpha(probe, c.at), c.alpha, 1e-4f)
            << "at " << c.at.x << ", " << c.at.y;
}

TEST_F(ExternalPanelTest, DistanceAlphaFallsBetweenTheNearAndFarDistances) {
    panel->_commonParameters.alphaByDistance = true;
    // Between 10 m and 100 m the alpha falls from 1 to 0.5, so 55 m, the middle, gives 0.75.
    // Outside that span it stays at the nearer end's value.
    const std::vector<std::pair<float, float>> cases = {
        {5, 1}, {10, 1}, {55, 0.75f}, {100, 0.5f}, {400, 0.5f}};
    for (auto [z, alpha] : cases) {
        Probe* probe = MakeProbe({0, 0, z}, 1000);
        EXPECT_NEAR(panel->DistanceAlpha(probe), alpha, 1e-4f) << z << " m";
    }
}

TEST_F(ExternalPanelTest, ATargetBehindTheCameraHasNoAlphaAtOnce) {
    Probe* probe = MakeProbe({0, 0, 10});
    // Without rays nothing dims the panel, so it can reach the full alpha of 1 that the test
    // starts from.
    panel->_commonParameters.occlusionMode = ExternalPanelOcclusionMode::None;
    panel->Spawn(probe);
    Step(30);
    ASSERT_NEAR(panel->CurAlpha(), 1, 1e-4f);
    probe->transform()->SetPosition({0, 0, -10});
    Step(1);
    EXPECT_EQ(panel->CurAlpha(), 0) << "no fade for a target behind the camera";
    EXPECT_TRUE(panel->disabledByBackside);
    EXPECT_GT(panel->CurViewAngle, camera->fieldOfView);
    // Just outside the vertical field of view counts as behind; just inside does not.
    probe->transform()->SetPosition({0, 10 * std::tan(62 * mathf::kDeg2Rad), 10});
    // At a depth of 10, a height of 10 * tan(62) is about 18.8 and puts the target 62 degrees
    // above the view axis; 10 * tan(58) is about 16. The limit lies between the two angles.
    EXPECT_TRUE(panel->IsBackside(probe));
    probe->transform()->SetPosition({0, 10 * std::tan(58 * mathf::kDeg2Rad), 10});
    EXPECT_FALSE(panel->IsBackside(probe));
}

TEST_F(ExternalPanelTest, AppearingGrowsOverTheEffectTimeAndAnUnusableTimeIsInstant) {
    struct Case {
        float effectTime;
        float scaleAfterOneFrame;
    };
    // One frame adds its 1/60 s divided by the effect time: 1/60 / 0.25 = 1/15. Zero and negative
    // times would make that division useless, so the panel jumps to full scale.
    const std::vector<Case> cases = {{0.25f, 1.0f / 15}, {0.5f, 1.0f / 30}, {0, 1}, {-1, 1}};
    for (const Case& c : cases) {
        panel->_commonParameters.effectTime = c.effectTime;
        Probe* probe = MakeProbe({0, 0, 10});
        panel->Spawn(probe);
        EXPECT_TRUE(panel->isSwitching);
        Step(1);
        EXPECT_NEAR(panel->Scale(), c.scaleAfterOneFrame, 1e-4f) << "effectTime " << c.effectTime;
        EXPECT_GE(panel->CurAlpha(), 0);
        EXPECT_LE(panel->CurAlpha(), 1);
        // Forty frames are about 0.67 s, longer than the longest effect time of 0.5 s, so the
        // switch must have ended.
        Step(40);
        EXPECT_NEAR(panel->Scale(), 1, 1e-5f);
        EXPECT_FALSE(panel->isSwitching);
    }
}

TEST_F(ExternalPanelTest, LeavingTheRangeHidesTheObjectAndRaisesTheStateChangeOnce) {
    Probe* probe = MakeProbe({0, 0, 10}, 20);
    int raised = 0;
    // Connected before Spawn, so the expected count of one covers the appearance as well as the
    // hiding.
    auto c = ExternalPanel::ActiveStateChanged().Connect(
        [&](ExternalPanel& p, const ExternalPanel::ActiveStateChangedArgs& a) {
            EXPECT_EQ(&p, panel);
            EXPECT_EQ(a.targetModel, probe);
            ++raised;
        });
    panel->Spawn(probe);
    Step(20);
    ASSERT_TRUE(panel->CurrentActiveState);
    // A depth of 30 is beyond the range of 20. The object stays active until the effect ends, or
    // the panel would vanish without shrinking.
    probe->transform()->SetPosition({0, 0, 30});
    Step(5);
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "still shrinking";
    Step(15);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->CurrentActiveState);
    EXPECT_EQ(panel->CurAlpha(), 0);
    EXPECT_EQ(raised, 1);
}

TEST_F(ExternalPanelTest, WithoutScaleOnDisappearThePanelFadesAtFullSize) {
    panel->_commonParameters.scaleOnDisappear = false;
    Probe* probe = MakeProbe({0, 0, 10}, 20);
    panel->Spawn(probe);
    Step(20);
    probe->transform()->SetPosition({0, 0, 30});
    Step(5);
    // The scale must not move at all here, hence the exact comparison; the alpha alone carries the
    // effect.
    EXPECT_EQ(panel->Scale(), 1);
    EXPECT_GT(panel->CurAlpha(), 0);
    EXPECT_LT(panel->CurAlpha(), 1);
    Step(15);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(ExternalPanelTest, AStoppedGameClockFreezesThePanel) {
    Probe* probe = MakeProbe({0, 0, 10});
    panel->Spawn(probe);
    Step(5);
    const float scale = panel->Scale(), alpha = panel->CurAlpha();
    const Vec2 at = panel->Position();
    Time::SetTimeScale(0);
    // The target moves while the clock stands still. The panel must not follow it until the first
    // step after the restart.
    probe->transform()->SetPosition({3, 1, 12});
    Step(30);
    EXPECT_EQ(panel->Scale(), scale);
    EXPECT_EQ(panel->CurAlpha(), alpha);
    EXPECT_EQ(panel->Position().x, at.x);
    Time::SetTimeScale(1);
    Step(1);
    EXPECT_NE(panel->Position().x, at.x);
}

TEST_F(ExternalPanelTest, TheHorizontalBandKeepsThePanelInside) {
    panel->_commonParameters.horizontalBound = true;
    panel->_commonParameters.horizontalBoundRange = {10, 90};
    panel->RectTransform()->sizeDelta = {100, 40};
    Probe* probe = MakeProbe({0, 0, 10});
    panel->Spawn(probe);
    Step(20);
    // The half width of 50 units used below holds for a panel that has finished growing.
    ASSERT_EQ(panel->Scale(), 1);
    // Far to the left but inside the bounding angle.
    probe->transform()->SetPosition({-50, 0, 10});
    // The position is the panel's centre, so its left side lies half the width further left,
    // turned into pixels by the scale factor. The band from 10 to 90 % of 1280 pixels starts at
    // 128.
    const float left = panel->CalculatePosition(probe).x - 50 * ui::UiSystem::ScaleFactor();
    EXPECT_NEAR(left, 128, 0.5f) << "the left side sits at 10 % of the width";
    panel->RectTransform()->sizeDelta = {1100, 40};
    // The band is 1024 pixels wide. A panel that does not fit cannot keep both sides inside, so it
    // sits in the middle at 640.
    EXPECT_NEAR(panel->CalculatePosition(probe).x, 640, 0.5f) << "a wide panel is centred";
}

TEST_F(ExternalPanelTest, OneRayPerTargetPerHalfSecondSharedByEveryPanel) {
    Wall(5);
    panel->_commonParameters.occlusionMode = ExternalPanelOcclusionMode::SimpleRaycast;
    panel->_commonParameters.simpleOcclusionMask = {"Default"};
    // Keeps the blocked panel shown, so that the dimming to 0.5 can be read at the end.
    panel->_commonParameters.disableByRaycast = false;
    auto* second = GameObject::Create("Second")->AddComponent<ProbePanel>();
    second->_commonParameters = panel->_commonParameters;
    Probe* probe = MakeProbe({0, 0, 10});
    panel->Spawn(probe);
    second->Spawn(probe);
    const uint64_t before = ExternalPanel::RaycastCount();
    // Both panels are updated in the same frame, which Step cannot do because it updates one
    // panel.
    Frames(1);
    panel->EndOfFrameUpdate();
    second->EndOfFrameUpdate();
    EXPECT_EQ(ExternalPanel::RaycastCount(), before) << "no ray in the first frame";
    // Until the first ray is cast, the target counts as unobstructed.
    EXPECT_EQ(panel->AlphaFromRaycast, 1);
    for (int i = 0; i < 119; ++i) {
        Frames(1);
        panel->EndOfFrameUpdate();
        second->EndOfFrameUpdate();
    }
    const uint64_t rays = ExternalPanel::RaycastCount() - before;
    // With the first frame, 120 frames make 2 s, which holds at most four half-second intervals.
    // Panels casting their own rays would come to about twice as many.
    EXPECT_GE(rays, 3u);
    EXPECT_LE(rays, 4u) << "two seconds, two panels, one target";
    EXPECT_TRUE(panel->RaycastHitObstacle());
    EXPECT_NEAR(panel->AlphaFromRaycast, 0.5f, 1e-5f);
}

TEST_F(ExternalPanelTest, ABlockedFarTargetHidesAndTheRemoteModeDimsLess) {
    Wall(5);
    panel->_commonParameters.occlusionMode = ExternalPanelOcclusionMode::SimpleRaycast;
    panel->_commonParameters.simpleOcclusionMask = {"Default"};
    Probe* near = MakeProbe({0, 0, 10}, 50);  // 10 m < 35 % of 50 m
    Probe* far = MakeProbe({0, 0, 20}, 50);   // 20 m > 17.5 m
    panel->Spawn(near);
    Frames(2);
    // The wall blocks both probes, so the difference comes from distance alone: the near one is
    // dimmed to 0.5, while the far one drops to 0 and has its panel disabled.
    EXPECT_NEAR(panel->RaycastAlpha(near, true), 0.5f, 1e-5f);
    EXPECT_NEAR(panel->RaycastAlpha(far, true), 0, 1e-5f);
    EXPECT_TRUE(panel->NeedDisableByRaycast(far));
    EXPECT_FALSE(panel->NeedDisableByRaycast(near));
}

TEST_F(ExternalPanelTest, TheAdvancedHitBufferStaysBounded) {
    panel->_commonParameters.occlusionMode = ExternalPanelOcclusionMode::AdvancedOcclusion;
    panel->_commonParameters.advancedOcclusionRules = {{{"Default"}, 0.25f}};
    Wall(5);
    Probe* probe = MakeProbe({0, 0, 10});
    panel->Spawn(probe);
    // The first counts are ordinary, while 1 << 30 would ask for a huge buffer. The size is capped
    // at the maximum, and the rule's alpha of 0.25 holds for all three.
    for (int count : {3, 12, 1 << 30}) {
        panel->_commonParameters.advancedOcclusionMaxHitCount = count;
        EXPECT_NEAR(panel->RaycastAlpha(probe, true), 0.25f, 1e-5f);
    }
    EXPECT_EQ(ExternalPanel::HitBufferSize(),
              size_t(ExternalPanelParameters::kMaxAdvancedHitCount));
}

TEST_F(ExternalPanelTest, TheRayCacheForgetsATargetAndReadsNothingForADestroyedOne) {
    panel->_commonParameters.occlusionMode = ExternalPanelOcclusionMode::SimpleRaycast;
    panel->_commonParameters.simpleOcclusionMask = {"Default"};
    Wall(5);
    Probe* a = MakeProbe({0, 0, 10});
    Probe* b = MakeProbe({1, 0, 10});
    panel->RaycastAlpha(a, true);
    panel->RaycastAlpha(b, true);
    EXPECT_EQ(ExternalPanel::RaycastCacheSize(), 2u);
    ExternalPanel::ForgetTarget(a);
    EXPECT_EQ(ExternalPanel::FindRaycastEntry(a), nullptr);
    ASSERT_NE(ExternalPanel::FindRaycastEntry(b), nullptr);
    // The probe created next may get the memory that b had. A lookup by address alone could then
    // return the old ray for a new target.
    Object::Destroy(b->gameObject());
    Frames(1);
    Probe* c = MakeProbe({2, 0, 10});
    EXPECT_EQ(ExternalPanel::FindRaycastEntry(c), nullptr) << "a new target starts without a ray";
    ExternalPanel::ClearGlobalCaches();
    EXPECT_EQ(ExternalPanel::RaycastCacheSize(), 0u);
}

class ExternalPanelParametersTest : public EngineTest {};

TEST_F(ExternalPanelParametersTest, AuthoredFaultsAreNamedAndKeepTheirDefaults) {
    // The loader can build a component from JSON only once its type and fields are registered. The
    // cast gives the member pointer the type that belongs to ProbePanel, even where the field is
    // inherited.
    ComponentRegistry::Get()
        .Register<ProbePanel>("ProbePanel")
        .Field("_commonParameters",
               static_cast<ExternalPanelParameters ProbePanel::*>(&ProbePanel::_commonParameters));
    struct Case {
        const char* fields;
        const char* named;
    };
    // The cases cover negative values, reversed ranges, a count above the maximum, an unknown
    // layer, an unknown mode, and a mode that needs a mask but gets an empty one.
    const std::vector<Case> cases = {
        {R"({"effectTime": -1})", "'effectTime'"},
        {R"({"alphaDistanceRange": [100, 10]})", "'alphaDistanceRange'"},
        {R"({"horizontalBoundRange": [80, 20]})", "'horizontalBoundRange'"},
        {R"({"advancedOcclusionMaxHitCount": 100000})", "'advancedOcclusionMaxHitCount'"},
        {R"({"simpleOcclusionMask": ["NoSuchLayer"]})", "'simpleOcclusionMask'"},
        {R"({"occlusionMode": 1, "simpleOcclusionMask": []})", "'simpleOcclusionMask'"},
        {R"({"raycastAlphaMultiplier": -0.5})", "'raycastAlphaMultiplier'"},
        {R"({"occlusionMode": 7})", "'occlusionMode'"},
    };
    const ExternalPanelParameters d;
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const int id = Log::AddCallback([&](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Error) errors.push_back(m);
        });
        const Json doc = {{"name", "P"},
                          {"components",
                           {{{"type", "ProbePanel"},
                             {"fields", {{"_commonParameters", Json::parse(c.fields)}}}}}}};
        GameObject* go = SceneLoader::CreateObject(doc, nullptr, nullptr, "prefabs/p.json");
        // The callback refers to the local errors list, so it is removed before that list goes out
        // of scope.
        Log::RemoveCallback(id);
        // Asserted, not just expected, because the checks below read errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.fields;
        EXPECT_NE(errors[0].find("prefabs/p.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
        // The object is still created in spite of the fault, and the parameters compared here have
        // their default values.
        const ExternalPanelParameters& p = go->GetComponent<ProbePanel>()->_commonParameters;
        EXPECT_EQ(p.effectTime, d.effectTime);
        EXPECT_EQ(p.alphaDistanceRange.x, d.alphaDistanceRange.x);
        EXPECT_EQ(p.horizontalBoundRange.x, d.horizontalBoundRange.x);
        EXPECT_EQ(p.advancedOcclusionMaxHitCount, d.advancedOcclusionMaxHitCount);
        EXPECT_EQ(p.raycastAlphaMultiplier, d.raycastAlphaMultiplier);
        EXPECT_TRUE(p.simpleOcclusionMask.empty());
    }
}

}  // namespace
