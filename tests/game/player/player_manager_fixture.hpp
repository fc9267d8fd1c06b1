#pragma once

#include <gtest/gtest.h>

#include "engine/scene/game_object.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/managers.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

// The fifteen managers registered under one object, the player manager initialised as the
// session does it (before any save is applied).
class PlayerManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        managers = testing_support::BuildManagersObject();
        Managers::ResolveManagers(managers.Get());
        ASSERT_TRUE(Managers::IsInitialized());
        player = Managers::player();
        player->Init();
    }
    void TearDown() override {
        GameplayEffectRegistry::Clear();
        Managers::ClearRegistrations();
        Managers::ResetState();
        EngineTest::TearDown();
    }

    eng::Ref<eng::GameObject> managers;
    PlayerManager* player = nullptr;
};
