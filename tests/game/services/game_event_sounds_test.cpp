/*
 * Checks which game events make GameEventSoundController sound, and how often. The tests emit the
 * managers' and the aggressor's events, or broadcast a message, and then read the controller's
 * played counts by sound name. Those counts are reached through a static method and may hold
 * earlier sounds, so each test compares them with a value taken beforehand rather than with zero.
 */
#include "game/services/game_event_sounds.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/messenger.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// A sound controller with a clip in every row over registered player and holes managers, bound
// to a player that carries an aggressor.
class GameEventSoundsTest : public EngineTest {
  protected:
    // The player is built before the controller: the aggressor is added before the cache is
    // initialised from the player, and playerGO is set before the controller's first frame, so
    // there is an aggressor to listen to by then.
    void SetUp() override {
        EngineTest::SetUp();
        players = eng::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        holes = eng::GameObject::Create("HolesManager")->AddComponent<HolesManager>();
        ASSERT_TRUE(ManagerSingleton<PlayerManager>::TryRegisterInstance(players));
        ASSERT_TRUE(ManagerSingleton<HolesManager>::TryRegisterInstance(holes));
        eng::GameObject* player = eng::GameObject::Create("Player");
        aggressor = player->AddComponent<PlayerAgressor>();
        PlayerComponentCache::Initialize(player);
        players->playerGO = player;
        sounds = eng::GameObject::Create("EventSounds")->AddComponent<GameEventSoundController>();
        // One clip serves all five rows; the tests tell sounds apart by the row's name, not by the
        // clip.
        const auto clip = eng::AudioClips::Load("sounds/events/level_up.wav");
        for (AudioClipVolume* row :
             {&sounds->levelUpSound, &sounds->storageDepositSound, &sounds->questCompleteSound,
              &sounds->fightVictorySound, &sounds->fightEscapeSound})
            row->clip = clip;
        Frames(1);
    }
    void TearDown() override {
        PlayerComponentCache::Clear();
        ManagerSingleton<HolesManager>::ClearRegistration();
        ManagerSingleton<PlayerManager>::ClearRegistration();
        EngineTest::TearDown();
    }
    // A name that has not sounded yet has no entry and counts as 0.
    static int Count(const std::string& name) {
        const auto& played = GameEventSoundController::Played();
        const auto it = played.find(name);
        return it == played.end() ? 0 : it->second;
    }
    // Sends one event per level and then a single XpGained: 2 to 7 gives five LeveledUp events,
    // closed by one gain of 10.
    void Level(int from, int to, ExperienceSource source) {
        for (int l = from; l < to; ++l)
            players->LeveledUp.Emit(*players, LevelChangedArgs{l, l + 1, source});
        players->XpGained.Emit(*players, XpGainedEventArgs{10, source});
    }

    PlayerManager* players = nullptr;
    HolesManager* holes = nullptr;
    PlayerAgressor* aggressor = nullptr;
    GameEventSoundController* sounds = nullptr;
};

// The quest gain sounds for each level, so 3 to 5 gives 2. A cheat gain sounds at most once: 2 to
// 7 passes both 3 and 6 yet gives 1, 5 to 6 reaches 6 and gives 1, and 4 to 5 meets no multiple of
// three and gives 0.
TEST_F(GameEventSoundsTest, LevelUpsSoundOnceAndCheatGainsOnlyAcrossAMultipleOfThree) {
    struct Case {
        int from, to;
        ExperienceSource source;
        int sounds;
    } cases[] = {{1, 2, ExperienceSource::General, 1},
                 {2, 7, ExperienceSource::Cheat, 1},
                 {4, 5, ExperienceSource::Cheat, 0},
                 {5, 6, ExperienceSource::Cheat, 1},
                 {3, 5, ExperienceSource::Quest, 2}};
    for (const Case& c : cases) {
        const int before = Count("levelUpSound");
        Level(c.from, c.to, c.source);
        EXPECT_EQ(Count("levelUpSound") - before, c.sounds) << c.from << " to " << c.to;
    }
}

TEST_F(GameEventSoundsTest, DepositsOfOneFrameSoundOnce) {
    const int before = Count("storageDepositSound");
    for (int i = 0; i < 3; ++i)
        holes->ResourceAdded.Emit(
            ResourceAddedArgs{ItemType::Branch, 1, 0, ResourceAddedReason::StorageDeposit});
    holes->ResourceAdded.Emit(
        ResourceAddedArgs{ItemType::Branch, 5, 0, ResourceAddedReason::RewardedAd});
    // Two frames give a delayed or repeated sound the chance to show in the count.
    Frames(2);
    EXPECT_EQ(Count("storageDepositSound") - before, 1);
}

TEST_F(GameEventSoundsTest, QuestCompletionSoundsAndAFightEndingInDeathIsSilent) {
    const int quest = Count("questCompleteSound");
    Messenger<>::Broadcast(GameEventSoundController::kQuestCompleteEvent);
    EXPECT_EQ(Count("questCompleteSound") - quest, 1);

    const int won = Count("fightVictorySound"), escaped = Count("fightEscapeSound");
    // Death goes first, while both counts are still untouched, so the later rises of one come from
    // the other two outcomes.
    aggressor->CombatEnded.Emit(*aggressor, {PlayerAgressor::CombatOutcome::Death});
    EXPECT_EQ(Count("fightVictorySound") - won, 0);
    EXPECT_EQ(Count("fightEscapeSound") - escaped, 0);
    aggressor->CombatEnded.Emit(*aggressor, {PlayerAgressor::CombatOutcome::Victory});
    aggressor->CombatEnded.Emit(*aggressor, {PlayerAgressor::CombatOutcome::Escape});
    EXPECT_EQ(Count("fightVictorySound") - won, 1);
    EXPECT_EQ(Count("fightEscapeSound") - escaped, 1);
}

}  // namespace
