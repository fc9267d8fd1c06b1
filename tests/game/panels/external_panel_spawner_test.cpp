/*
 * Drives the spawner that gives visible targets a panel, takes panels back into a pool per
 * template and sorts the shown ones. A probe is registered with a template, frames are stepped,
 * and the panel, the pool size and the order are read back. Panels normally appear when a target's
 * turn comes in a cycle of 30 frames; UpdateTargetImmediately skips that wait. Most tests rely on
 * the cycle starting expired, so that the first frame already spawns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/box_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/panels/external_panel_director.hpp"
#include "tests/game/panels/panel_probe.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

class ExternalPanelSpawnerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PanelStage();
        templ = MakeTemplate("Template");
        spawner = GameObject::Create("Spawner")->AddComponent<ExternalPanelSpawner>();
        spawner->panelFactory = CopyProbePanel;
        spawner->OnInitializeUI();
    }
    ProbePanel* MakeTemplate(const char* name) {
        GameObject* go = GameObject::Create(name);
        // The object goes off before the component is added, so the template itself is never an
        // active panel.
        go->SetActive(false);
        return go->AddComponent<ProbePanel>();
    }
    Probe* MakeProbe(Vec3 at, float range = 50) {
        GameObject* go = GameObject::Create("Probe");
        go->transform()->SetPosition(at);
        auto* p = go->AddComponent<Probe>();
        p->range = range;
        return p;
    }
    ExternalPanel* PanelOf(Probe* p) {
        // Null stands for a target without a panel, which lets the tests compare the result
        // directly.
        ExternalPanel* panel = nullptr;
        spawner->TryGetPanel(p, panel);
        return panel;
    }
    // Steps until the frame after the current cycle ends (the cycle is 30 frames).
    void ToCycleEnd() { Frames(30); }

    ProbePanel* templ = nullptr;
    ExternalPanelSpawner* spawner = nullptr;
};

TEST_F(ExternalPanelSpawnerTest, AVisibleTargetGetsItsPanelInTheFirstFrameLaterOnesAtTheCycleEnd) {
    Probe* first = MakeProbe({0, 0, 10});
    spawner->RegisterTarget(first, templ);
    Frames(1);
    ASSERT_NE(PanelOf(first), nullptr) << "the cycle starts expired";
    EXPECT_EQ(PanelOf(first)->ExternalTarget(), first);

    Probe* later = MakeProbe({1, 0, 10});
    spawner->RegisterTarget(later, templ);
    // Five frames are well inside the cycle that began with the first target, so the later one
    // still waits.
    Frames(5);
    EXPECT_EQ(PanelOf(later), nullptr);
    ToCycleEnd();
    EXPECT_NE(PanelOf(later), nullptr);

    Probe* urgent = MakeProbe({2, 0, 10});
    spawner->RegisterTarget(urgent, templ);
    spawner->UpdateTargetImmediately(urgent);
    EXPECT_NE(PanelOf(urgent), nullptr) << "updated at once";
    // At 200 m the probe is beyond its range of 50, so even an immediate update gives it no panel.
    Probe* out = MakeProbe({0, 0, 200});
    spawner->RegisterTarget(out, templ);
    spawner->UpdateTargetImmediately(out);
    EXPECT_EQ(PanelOf(out), nullptr) << "an invisible target stays without";
}

TEST_F(ExternalPanelSpawnerTest, TargetsAreLookedAtOnceACycleSpreadOverThirtyFrames) {
    std::vector<Probe*> probes;
    for (int i = 0; i < 40; ++i) {
        // The depths run from 10 to 49, so all 40 probes stay within the range of 50.
        probes.push_back(MakeProbe({0, 0, 10.0f + i}));
        spawner->RegisterTarget(probes.back(), templ);
    }
    Frames(3);  // the first frame looks at everyone; now inside a cycle
    for (Probe* p : probes)
        p->checks = 0;
    Frames(1);
    // A target is looked at in the frame whose number modulo 30 equals its own index modulo 30.
    // With m = 5 those are targets 5 and 35; with m = 20 it is target 20 alone.
    const int m = static_cast<int>(Time::frameCount() % 30);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(probes[i]->checks, i % 30 == m ? 1 : 0) << "index " << i << ", frame mod " << m;
    const uint64_t before = spawner->StateChecks();
    Frames(60);
    // Sixty frames are two full cycles, so 40 targets make 80 checks, wherever in the cycle the
    // count began.
    EXPECT_EQ(spawner->StateChecks() - before, 80u) << "each target twice a second";
}

TEST_F(ExternalPanelSpawnerTest, AStoppedClockSpawnsNothing) {
    Time::SetTimeScale(0);
    Probe* p = MakeProbe({0, 0, 10});
    spawner->RegisterTarget(p, templ);
    // Three cycles' worth of frames pass without a spawn. The stopped clock does not use up the
    // expired cycle either, so one frame after the restart is enough.
    Frames(90);
    EXPECT_EQ(PanelOf(p), nullptr);
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_NE(PanelOf(p), nullptr);
}

TEST_F(ExternalPanelSpawnerTest, PanelsThatHideGoBackToTheirPoolFirstInFirstOut) {
    Probe* a = MakeProbe({0, 0, 10}, 20);
    Probe* b = MakeProbe({1, 0, 10}, 20);
    spawner->RegisterTarget(a, templ);
    spawner->RegisterTarget(b, templ);
    Frames(20);
    ExternalPanel* panelA = PanelOf(a);
    ExternalPanel* panelB = PanelOf(b);
    ASSERT_TRUE(panelA && panelB);
    // Leaving the range of 20 hides the panel. The probes leave 20 frames apart, so that panelA
    // reaches the pool before panelB and the order of reuse can be told.
    a->transform()->SetPosition({0, 0, 40});
    Frames(20);
    b->transform()->SetPosition({1, 0, 40});
    Frames(20);
    EXPECT_EQ(PanelOf(a), nullptr);
    EXPECT_EQ(PanelOf(b), nullptr);
    EXPECT_EQ(spawner->PoolSize(templ), 2u);
    EXPECT_EQ(static_cast<ProbePanel*>(panelA)->despawns, 1);
    Probe* c = MakeProbe({2, 0, 10}, 20);
    spawner->RegisterTarget(c, templ);
    spawner->UpdateTargetImmediately(c);
    EXPECT_EQ(PanelOf(c), panelA) << "the first pooled is handed out first";
    EXPECT_EQ(static_cast<ProbePanel*>(panelA)->spawns, 2);
    EXPECT_EQ(spawner->PoolSize(templ), 1u);
}

TEST_F(ExternalPanelSpawnerTest, ADestroyedTargetsPanelIsPooledTheNextFrameWithoutItsEffect) {
    Probe* p = MakeProbe({0, 0, 10});
    spawner->RegisterTarget(p, templ);
    Frames(20);
    ExternalPanel* panel = PanelOf(p);
    ASSERT_NE(panel, nullptr);
    Object::Destroy(p->gameObject());
    // One frame is enough because the panel skips its hiding effect; a target that just leaves its
    // range takes several frames to hide.
    Frames(1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(spawner->PoolSize(templ), 1u);
    EXPECT_EQ(spawner->ObservedCount(), 0u);
    EXPECT_FALSE(panel->IsSetuped());
}

TEST_F(ExternalPanelSpawnerTest, RegisteringAgainWithAnotherTemplatePoolsTheOldPanelFirst) {
    ProbePanel* other = MakeTemplate("Other");
    Probe* a = MakeProbe({0, 0, 10});
    Probe* b = MakeProbe({0, 0, 10});
    spawner->RegisterTarget(a, templ);
    spawner->RegisterTarget(b, templ);
    Frames(1);
    spawner->RegisterTarget(a, templ);
    EXPECT_EQ(spawner->PoolSize(templ), 0u) << "the same template again changes nothing";
    // A new template counts as a new registration: the old panel goes to the pool of its own
    // template, and the target moves behind b with a higher index.
    spawner->RegisterTarget(a, other);
    EXPECT_EQ(spawner->PoolSize(templ), 1u);
    // Gives the target its new panel without waiting for the cycle, so that both panels are active
    // when the drawing order is checked.
    spawner->UpdateTargetImmediately(a);
    const auto& targets = spawner->ObservedTargets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0]->target.Get(), b);
    EXPECT_GT(targets[1]->registrationIndex, targets[0]->registrationIndex);
    Frames(1);
    EXPECT_EQ(spawner->ActivePanels().front()->target->target.Get(), b)
        << "a newer registration is drawn below an older one of equal distance";
}

TEST_F(ExternalPanelSpawnerTest, TheNearestAndThenTheEarliestIsDrawnOnTop) {
    Probe* far = MakeProbe({0, 0, 20});
    Probe* near = MakeProbe({0, 0, 10});
    Probe* nearToo = MakeProbe({0, 0, 10});
    for (Probe* p : {far, near, nearToo})
        spawner->RegisterTarget(p, templ);
    Frames(1);
    // ActivePanels lists the topmost panel first, while sibling indices run the other way: of
    // three panels the first has index 2 and the last 0.
    const auto& shown = spawner->ActivePanels();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->target->target.Get(), near);
    EXPECT_EQ(shown[1]->target->target.Get(), nearToo);
    EXPECT_EQ(shown[2]->target->target.Get(), far);
    EXPECT_EQ(PanelOf(near)->transform()->GetSiblingIndex(), 2) << "drawn last, on top";
    EXPECT_EQ(PanelOf(far)->transform()->GetSiblingIndex(), 0);
    // The layer of 1 outranks distance, so the farthest panel comes first until its sort data is
    // cleared.
    spawner->SetSortData(far, {1, 0, true});
    Frames(1);
    EXPECT_EQ(spawner->ActivePanels().front()->target->target.Get(), far) << "a higher layer wins";
    spawner->ClearSortData(far);
    Frames(1);
    EXPECT_EQ(spawner->ActivePanels().back()->target->target.Get(), far);
}

TEST_F(ExternalPanelSpawnerTest, TheDirectorPushesSortDataAndForgetsDestroyedTargets) {
    auto* director = GameObject::Create("Director")->AddComponent<ExternalPanelDirector>();
    director->_spawner = spawner;
    Probe* near = MakeProbe({0, 0, 10});
    Probe* far = MakeProbe({0, 0, 20});
    spawner->RegisterTarget(near, templ);
    spawner->RegisterTarget(far, templ);
    director->SetSortData(far, {0, 5, false});
    Frames(1);
    EXPECT_EQ(spawner->ActivePanels().front()->target->target.Get(), far)
        << "a higher priority wins";
    director->ClearSortData(far);
    Frames(1);
    EXPECT_EQ(spawner->ActivePanels().front()->target->target.Get(), near);
    director->SetSortData(near, {2, 0, true});
    // The sort data set just before is never cleared by hand, so a count of zero shows that the
    // director dropped the entry itself.
    Object::Destroy(near->gameObject());
    Frames(1);
    EXPECT_EQ(director->Count(), 0u);
}

TEST_F(ExternalPanelSpawnerTest, ClearingForgetsEveryTargetKeepsThePoolsAndEmptiesTheRayCache) {
    // Set on the template before any panel is made, so that the panels cast rays and fill the
    // cache.
    templ->_commonParameters.occlusionMode = ExternalPanelOcclusionMode::SimpleRaycast;
    templ->_commonParameters.simpleOcclusionMask = {"Default"};
    Probe* a = MakeProbe({0, 0, 10});
    Probe* b = MakeProbe({1, 0, 10});
    spawner->RegisterTarget(a, templ);
    spawner->RegisterTarget(b, templ);
    Frames(3);
    EXPECT_EQ(ExternalPanel::RaycastCacheSize(), 2u);
    spawner->UnregisterTarget(b);
    EXPECT_EQ(ExternalPanel::RaycastCacheSize(), 1u) << "an unregistered target leaves no ray";
    spawner->ClearAllTargets();
    EXPECT_EQ(spawner->ObservedCount(), 0u);
    EXPECT_TRUE(spawner->ActivePanels().empty());
    // One panel was pooled by UnregisterTarget and the other by ClearAllTargets; both remain ready
    // for reuse.
    EXPECT_EQ(spawner->PoolSize(templ), 2u);
    EXPECT_EQ(ExternalPanel::RaycastCacheSize(), 0u);
    Probe* c = MakeProbe({0, 0, 10});
    spawner->RegisterTarget(c, templ);
    // Clearing also restarts the numbering, so the next registration gets index 0.
    EXPECT_EQ(spawner->ObservedTargets().front()->registrationIndex, 0);
}

TEST_F(ExternalPanelSpawnerTest, InvalidTargetsAndMissingTemplatesAreIgnored) {
    Probe* p = MakeProbe({0, 0, 10});
    spawner->RegisterTarget(nullptr, templ);
    spawner->RegisterTarget(p, nullptr);
    Object::Destroy(p->gameObject());
    // No frame has run since Destroy, yet the target already counts as invalid and must not be
    // registered.
    spawner->RegisterTarget(p, templ);
    EXPECT_EQ(spawner->ObservedCount(), 0u);
    ExternalPanel* none = nullptr;
    EXPECT_FALSE(spawner->TryGetPanel(p, none));
    spawner->UnregisterTarget(nullptr);
    Frames(2);
}

}  // namespace
