/*
 * Sets up the managers that the family tests share and records what the family announces. SetUp
 * builds and registers them on top of the engine fixture, fills in growth and satiety settings,
 * and connects listeners that append to one list, so a test can check the order of events as well
 * as their number. TearDown takes this apart in reverse, listeners first.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.hpp"
#include "game/family/family_manager.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/player/player_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "tests/support/engine_fixture.hpp"

namespace family_testing {

using Child = FamilyManager::ChildLevelingData;
using Stage = FamilyManager::ChildStage;

// A registered family, player (maximum satiety 300) and holes manager; the family's events and
// the quest events are written into `events` in the order they came.
class FamilyTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        player = eng::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        ASSERT_TRUE(ManagerSingleton<PlayerManager>::TryRegisterInstance(player));
        holes = eng::GameObject::Create("HolesManager")->AddComponent<HolesManager>();
        ASSERT_TRUE(ManagerSingleton<HolesManager>::TryRegisterInstance(holes));
        family = eng::GameObject::Create("FamilyManager")->AddComponent<FamilyManager>();
        ASSERT_TRUE(ManagerSingleton<FamilyManager>::TryRegisterInstance(family));
        // Half of the player's 300 gives a family with a wife a maximum of 150.
        family->wifeMaxSatietyPerc = 50;
        // Three rows let a full child at stage 1 move on to stage 2; with two it would stay where
        // it is.
        family->childStages = {Stage{0, 0, 1, 0, 1}, Stage{0, 30, 0.55f, 0, 1.5f},
                               Stage{0, 50, 0.85f, 40, 1.2f}};
        // Passive growth is off by default, so experience changes only through what a test
        // applies.
        family->childPassiveGrowthMinutes = 0;
        connections += family->ChildReleased.Connect([this] { events.push_back("released"); });
        connections += family->ChildCreated.Connect([this] { events.push_back("created"); });
        connections += family->ChildBorn.Connect([this] { events.push_back("born"); });
        connections +=
            family->ChildStageChanged.Connect([this] { events.push_back("stageChanged"); });
        // Satiety changes are only counted, which keeps them out of the ordered list.
        connections += family->FamilySatietyChanged.Connect([this] { ++satietyEvents; });
        connections +=
            Tolmek::Input::QuestEvent().Connect([this](QuestEventType t, const QuestEventArgs*) {
                // The event type is written as its number, so a type with value 3 appears as
                // "quest 3".
                events.push_back("quest " + std::to_string(static_cast<int>(t)));
            });
    }
    void TearDown() override {
        // The listeners capture this fixture, and the quest signal does not belong to any of its
        // objects, so they are cut before anything else goes away.
        connections.Clear();
        // Registrations are static and would carry over into the next test, whose own managers
        // must be able to register.
        ManagerSingleton<FamilyManager>::ClearRegistration();
        ManagerSingleton<HolesManager>::ClearRegistration();
        ManagerSingleton<PlayerManager>::ClearRegistration();
        ModCharRegistry::Clear();
        EngineTest::TearDown();
    }

    // The record is not yet part of the family; a test puts it into the children list itself.
    // Fields not set here keep their defaults.
    Child Record(int stage, float xp = 0, ChildNeed need = ChildNeed::None) {
        Child c;
        c.curStage = stage;
        c.xpPerc = xp;
        c.curNeed = need;
        return c;
    }

    PlayerManager* player = nullptr;
    HolesManager* holes = nullptr;
    FamilyManager* family = nullptr;
    eng::ConnectionList connections;
    std::vector<std::string> events;
    int satietyEvents = 0;
};

}  // namespace family_testing
