/*
 * Checks how creature spawn events turn into NPC panels. AIBrain's shared SpawnStateChanged event
 * reaches the SimpleExternalPanelsSource, which registers or removes the creature at the
 * ExternalPanelSpawner, and the spawner makes, pools and reuses the panels. The fixture
 * initialises the spawner but leaves the source's OnInitializeUI to each test, so that a test can
 * swap the template first.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/panels/external_panel_spawner.hpp"
#include "game/panels/npc_panel.hpp"
#include "game/panels/simple_external_panels_source.hpp"
#include "tests/game/panels/panel_probe.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// The spawner's factory for new panels. It ignores the template and builds a plain NpcPanel,
// switched off before the component is added so that it doesn't run until it is put to use.
ExternalPanel* CopyNpcPanel(ExternalPanel&, Transform* parent) {
    GameObject* go = GameObject::Create("NpcPanel", parent);
    go->SetActive(false);
    return go->AddComponent<NpcPanel>();
}

class PanelSourcesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PanelStage();
        GameObject* root = GameObject::Create("WorldPanels");
        spawner = root->AddComponent<ExternalPanelSpawner>();
        spawner->panelFactory = CopyNpcPanel;
        GameObject* holder = GameObject::Create("NpcTemplate", root->transform());
        // The template is only a pattern, so it stays inactive and never acts as a live panel.
        holder->SetActive(false);
        holder->AddComponent<NpcPanel>();
        source = root->AddComponent<SimpleExternalPanelsSource>();
        source->spawner = spawner;
        source->npcPanelTemplate = holder;
        spawner->OnInitializeUI();
        Frames(1);
    }
    // A creature object that never runs (its object stays inactive), `z` metres ahead.
    AIBrain* Creature(float z) {
        GameObject* go = GameObject::Create("Creature");
        go->SetActive(false);
        go->transform()->SetPosition({0, 0, z});
        return go->AddComponent<AIBrain>();
    }
    // Null means that the creature has no panel now; it may still be registered, as one out of
    // range is.
    ExternalPanel* PanelOf(AIBrain* c) {
        ExternalPanel* p = nullptr;
        spawner->TryGetPanel(c, p);
        return p;
    }
    ExternalPanelSpawner* spawner = nullptr;
    SimpleExternalPanelsSource* source = nullptr;
};

TEST_F(PanelSourcesTest, CreaturesGetPanelsAsTheySpawnAndLoseThemAsTheyDespawn) {
    source->OnInitializeUI();
    ASSERT_NE(source->NpcTemplate(), nullptr);
    AIBrain* near = Creature(10);
    AIBrain* far = Creature(500);
    // The events are sent by hand and no frame runs before the lookup, so the panel has to be made
    // inside the event itself.
    AIBrain::SpawnStateChanged().Emit(*near, AIBrain::SpawnStateChangedArgs{near, true});
    AIBrain::SpawnStateChanged().Emit(*far, AIBrain::SpawnStateChangedArgs{far, true});
    ExternalPanel* panel = PanelOf(near);
    ASSERT_NE(panel, nullptr) << "a creature spawned in range has its panel at once";
    EXPECT_EQ(panel->ExternalTarget(), near);
    EXPECT_EQ(PanelOf(far), nullptr);
    // At 500 m the creature is known to the spawner but gets no panel: registration and having a
    // panel are separate things.
    EXPECT_TRUE(spawner->IsRegistered(far));

    AIBrain::SpawnStateChanged().Emit(*near, AIBrain::SpawnStateChangedArgs{near, false});
    EXPECT_FALSE(spawner->IsRegistered(near)) << "a despawned creature loses its panel at once";
    // The pointer is still good here because the panel went back to the pool instead of being
    // destroyed.
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->IsSetuped());
    EXPECT_EQ(spawner->PoolSize(source->NpcTemplate()), 1u);

    AIBrain* later = Creature(12);
    AIBrain::SpawnStateChanged().Emit(*later, AIBrain::SpawnStateChangedArgs{later, true});
    EXPECT_EQ(PanelOf(later), panel) << "the pooled panel serves the next creature";
}

TEST_F(PanelSourcesTest, ATemplateOfTheWrongKindIsLoggedAndGivesNoPanels) {
    GameObject* wrong = GameObject::Create("NotAPanel");
    source->npcPanelTemplate = wrong;
    std::string error;
    // The callback writes to a local string, so it has to be removed before this test returns.
    const int id = Log::AddCallback([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Error) error = m;
    });
    source->OnInitializeUI();
    Log::RemoveCallback(id);
    EXPECT_NE(error.find("'npcPanelTemplate' holds no NpcPanel"), std::string::npos) << error;
    AIBrain* c = Creature(10);
    // A creature at 10 m gets a panel in the test above, so distance can't be the reason for the
    // refusal here.
    AIBrain::SpawnStateChanged().Emit(*c, AIBrain::SpawnStateChangedArgs{c, true});
    EXPECT_FALSE(spawner->IsRegistered(c));
}

}  // namespace
