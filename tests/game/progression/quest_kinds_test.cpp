/*
 * Checks when the quest kinds may start and which events move, complete or cancel them. Make
 * builds a quest with a given need range, Start runs it with counting callbacks, and the test then
 * changes a manager or sends an event and reads the counters. The quests take their state from the
 * registered managers, so the tests steer them by writing to player, items, family and quests.
 * Start conditions run through a table of factories and arrangements, while running quests are
 * tested a kind or two at a time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/game_object.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/creature_types.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/messenger.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/progression/family_quests.hpp"
#include "game/progression/hunting_quests.hpp"
#include "game/progression/needs_quests.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/player_explorer.hpp"
#include "tests/game/progression/registered_managers.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using Child = FamilyManager::ChildLevelingData;
using Stage = FamilyManager::ChildStage;

// Registered player, holes, items, family and quest managers; a new quest of a kind is started
// with callbacks that count completions and cancels.
class QuestKindsTest : public EngineTest {
  public:
    // The members of this fixture are public because the table's functions receive it by reference
    // and reach into it from outside the class.
    void SetUp() override {
        EngineTest::SetUp();
        player = managers.Add<PlayerManager>("PlayerManager");
        holes = managers.Add<HolesManager>("HolesManager");
        holes->Init();
        items = managers.Add<ItemsManager>("ItemsManager");
        family = managers.Add<FamilyManager>("FamilyManager");
        // Three stages make index 2 the last one, so a child at stage 2 is grown up and a child at
        // stage 1 is still growing.
        family->childStages = {Stage{}, Stage{}, Stage{}};
        quests = managers.Add<QuestManager>("QuestManager");
    }
    void TearDown() override {
        managers.Clear();
        EngineTest::TearDown();
    }
    // The default range of 1 to 1 makes a single counted step complete the quest. Equal ends such
    // as {75, 75} fix the need, so no test depends on a random roll.
    template <class Q>
    Q* Make(FloatRange range = {1, 1}) {
        Q* q = eng::GameObject::Create("Quest")->AddComponent<Q>();
        q->_needProgressRange = range;
        return q;
    }
    // Clears both counters first, so the expectations after a Start concern that run only, even
    // when one test starts several quests.
    void Start(QuestBehaviour* q) {
        completed = cancelled = 0;
        q->StartQuest([this] { ++completed; }, [this] { ++cancelled; });
    }
    Child Record(int stage) {
        Child c;
        c.curStage = stage;
        return c;
    }

    RegisteredManagers managers;
    PlayerManager* player = nullptr;
    HolesManager* holes = nullptr;
    ItemsManager* items = nullptr;
    FamilyManager* family = nullptr;
    QuestManager* quests = nullptr;
    int completed = 0;
    int cancelled = 0;
};

// One row of the start table: a label for failures, a factory, the state to set up and the
// expected answer. The functions take the fixture as an argument because the rows are built before
// any quest exists.
struct StartCase {
    const char* what;
    std::function<QuestBehaviour*(QuestKindsTest&)> make;
    std::function<void(QuestKindsTest&)> arrange;
    bool startable;
};

// Returns a factory instead of a quest, so each row creates its own quest only when the loop
// reaches it.
template <class Q>
std::function<QuestBehaviour*(QuestKindsTest&)> Kind() {
    return [](QuestKindsTest& t) -> QuestBehaviour* { return t.template Make<Q>(); };
}

}  // namespace

// The start conditions of every kind, each on both sides of its threshold.
class QuestStartTest : public QuestKindsTest {
  public:
    void At(LocationType loc, int level) {
        player->curLocation = loc;
        player->levelingData.curLevel = level;
    }
};

TEST_F(QuestStartTest, EachKindStartsOnlyWhenItsStateHolds) {
    using T = QuestKindsTest;
    auto forestAt = [](int level) {
        // The table's functions take the base fixture, but At belongs to the derived one. The cast
        // holds because the loop passes in this same QuestStartTest.
        return [level](T& t) { static_cast<QuestStartTest&>(t).At(LocationType::Forest, level); };
    };
    auto cottageAt = [](int level) {
        return [level](T& t) { static_cast<QuestStartTest&>(t).At(LocationType::House, level); };
    };
    // Wraps another arrangement, so the count of finished quests can be combined with a place and
    // a level in one row.
    auto quota = [](int counter, std::function<void(T&)> then) {
        return [counter, then](T& t) {
            t.quests->curSceneQuestCounter = counter;
            then(t);
        };
    };
    // Rows share one fixture and nothing is reset between them: an arrangement overwrites only the
    // fields it names, and the rest carries over from earlier rows. Most thresholds appear as a
    // pair, such as cheerfulness 0.15 against 0.16, 15 quests against 14 and level 5 against 4, so
    // a moved limit fails on one side.
    const StartCase cases[] = {
        {"thirsty", Kind<SatisfyThirstQuest>(), [](T& t) { t.player->curHydration = 0; }, true},
        {"not thirsty", Kind<SatisfyThirstQuest>(), [](T& t) { t.player->curHydration = 0.01f; },
         false},
        {"tired 0.15", Kind<GetSleepQuest>(), [](T& t) { t.player->curCheerfulPercent = 0.15f; },
         true},
        {"rested 0.16", Kind<GetSleepQuest>(), [](T& t) { t.player->curCheerfulPercent = 0.16f; },
         false},
        {"no hole visited", Kind<ForestHoleEnterQuest>(),
         [](T& t) { t.player->visitedLocations = LocationType::Forest; }, true},
        {"the cottage hole visited", Kind<ForestHoleEnterQuest>(),
         [](T& t) { t.player->visitedLocations = static_cast<LocationType>(1 | 32); }, false},
        {"bedroom unvisited", Kind<ForestHoleNestQuest>(),
         [](T& t) { t.player->visitedLocations = LocationType::ForestHole_Storage; }, true},
        {"storage visited", Kind<ForestHoleStorageQuest>(),
         [](T& t) { t.player->visitedLocations = LocationType::ForestHole_Storage; }, false},
        {"house: forest, level 5, 15 quests", Kind<HouseEnterQuest>(), quota(15, forestAt(5)),
         true},
        {"house: 14 quests", Kind<HouseEnterQuest>(), quota(14, forestAt(5)), false},
        {"house: level 4", Kind<HouseEnterQuest>(), quota(15, forestAt(4)), false},
        {"house: already in the cottage", Kind<HouseEnterQuest>(), quota(15, cottageAt(5)), false},
        {"forest: cottage, level 13, 15 quests", Kind<VisitTheForest>(), quota(15, cottageAt(13)),
         true},
        {"forest: in the forest", Kind<VisitTheForest>(), quota(15, forestAt(13)), false},
        {"ruining in the cottage", Kind<RuiningQuest>(), cottageAt(1), true},
        {"ruining in the forest", Kind<RuiningQuest>(), forestAt(1), false},
        {"spouse at level 10", Kind<GetSpouseQuest>(), forestAt(10), true},
        {"spouse at level 9", Kind<GetSpouseQuest>(), forestAt(9), false},
        {"spouse taken", Kind<GetSpouseQuest>(),
         [forestAt](T& t) {
             // Sets the level that is sufficient in the earlier spouse row, so only the existing
             // wife can block the quest.
             forestAt(10)(t);
             // Stays set for the rows below, so a row that needs an unmarried player must come
             // earlier or clear it.
             t.family->haveWife = true;
         },
         false},
        {"predator at level 5", Kind<AngryPredatorQuest>(), forestAt(5), true},
        {"predator at level 4", Kind<AngryPredatorQuest>(), forestAt(4), false},
        {"hunting without a creature spawner", Kind<HuntArchetypeQuest>(), forestAt(9), false},
        {"feed child never", Kind<FeedChildQuest>(), forestAt(50), false},
        {"migration never", Kind<FamilyMigrationQuest>(), forestAt(50), false},
    };
    for (const StartCase& c : cases) {
        // The quest is created before the state is arranged, so CanStart has to read the managers
        // when it is called and not remember what it saw at creation.
        QuestBehaviour* q = c.make(*this);
        c.arrange(*this);
        EXPECT_EQ(q->CanStart(), c.startable) << c.what;
    }
}

TEST_F(QuestStartTest, GoldCheeseStartsFromItsLevelUpToHalfTheCheeses) {
    auto* q = Make<GoldCheeseQuest>();
    // With four cheeses required, half is two: two collected still allow the quest and three do
    // not.
    items->_requiredGoldCheeseCount = 4;
    struct Case {
        int level;
        int collected;
        bool startable;
    };
    for (const Case& c : {Case{15, 2, true}, Case{15, 3, false}, Case{14, 0, false}}) {
        player->levelingData.curLevel = c.level;
        // An entry of true is a cheese still to be found. All four are restored here because the
        // previous case marked some as collected.
        items->goldCheeseState.assign(4, true);
        for (int i = 0; i < c.collected; ++i)
            items->goldCheeseState[i] = false;
        EXPECT_EQ(q->CanStart(), c.startable) << c.level << " " << c.collected;
    }
    // With nothing required the quest must not start, although the level fits and no cheese is
    // marked as collected.
    items->_requiredGoldCheeseCount = 0;
    player->levelingData.curLevel = 15;
    EXPECT_FALSE(q->CanStart());
}

// A make-child step needs a spouse, at most one child, every child grown up and the level row;
// requirements without a level row ask for no level.
TEST_F(QuestStartTest, MakeChildFollowsTheFamilyAndTheLevelRow) {
    auto* q = Make<MakeChildQuest>();
    family->haveWife = true;
    player->levelingData.curLevel = 11;
    // Only the level row matters to CanStart here: level 11 fails and 12 passes, although the test
    // never provides the 100 food.
    family->firstChildConditions = {
        {{BuildConditionType::Food, 100}, {BuildConditionType::Level, 12}}};
    EXPECT_FALSE(q->CanStart());
    player->levelingData.curLevel = 12;
    EXPECT_TRUE(q->CanStart());
    // Without a level row even level 1 is enough.
    family->firstChildConditions = {{{BuildConditionType::Food, 100}}};
    player->levelingData.curLevel = 1;
    EXPECT_TRUE(q->CanStart());
    family->children = {Record(1)};
    EXPECT_FALSE(q->CanStart());  // still growing
    // One grown child leaves room for a second, while the two grown children below reach the
    // limit.
    family->children = {Record(2)};
    EXPECT_TRUE(q->CanStart());
    family->children = {Record(2), Record(2)};
    EXPECT_FALSE(q->CanStart());
    // Emptied so that the missing wife is the only thing left to refuse the quest.
    family->children.clear();
    family->haveWife = false;
    EXPECT_FALSE(q->CanStart());
}

// Thirst follows the hydration parts only: its own quest event moves nothing.
TEST_F(QuestKindsTest, ThirstIsMeasuredOnTheHydrationPartsOnly) {
    // With four parts a hydration of 0.75 fills three, which is 75 percent and exactly the need.
    player->thirstPartsCount = 4;
    player->SetHydration(0);
    auto* q = Make<SatisfyThirstQuest>({75, 75});
    Start(q);
    EXPECT_EQ(q->Id(), QuestId::SatisfyThirst);
    EXPECT_FLOAT_EQ(q->CurProgress(), 0);
    // Writing the field directly skips the notification that SetHydration sends. The quest event
    // that follows must not make the quest read the new value either.
    player->curHydration = 0.5f;  // no notification
    q->OnEvent(QuestEventType::SatisfyThirst, nullptr);
    EXPECT_FLOAT_EQ(q->CurProgress(), 0);
    player->SetHydration(0.75f);
    EXPECT_EQ(completed, 1);
    q->Cancel();
    // After the completion and the Cancel, a further change of hydration must not reach the
    // callbacks.
    player->SetHydration(0);
    EXPECT_EQ(completed, 1);
}

TEST_F(QuestKindsTest, ASleepByChoiceCompletesAndAnAutomaticOneCancels) {
    auto* q = Make<GetSleepQuest>();
    // Serves only as the sender of the Slept event.
    auto* sleeper = eng::GameObject::Create("Player")->AddComponent<PlayerSleeper>();
    // The same quest runs twice, which also shows that it can be started again after a cancel.
    for (bool automatic : {true, false}) {
        Start(q);
        PlayerSleeper::Slept().Emit(*sleeper, {automatic});
        EXPECT_EQ(completed, automatic ? 0 : 1) << automatic;
        EXPECT_EQ(cancelled, automatic ? 1 : 0) << automatic;
        // The run has already ended, so a second sleep must not count; the sum of both counters
        // stays at 1.
        PlayerSleeper::Slept().Emit(*sleeper, {false});  // unsubscribed
        EXPECT_EQ(completed + cancelled, 1) << automatic;
    }
}

// The visits complete on the location change after which their rule holds.
TEST_F(QuestKindsTest, VisitsCompleteOnTheLocationChangeThatFulfilsThem) {
    auto* enter = Make<ForestHoleEnterQuest>();
    player->visitedLocations = LocationType::Forest;
    Start(enter);
    enter->OnEvent(QuestEventType::ChangeLocation, nullptr);
    EXPECT_EQ(completed, 0);
    player->visitedLocations = static_cast<LocationType>(1 | 32);
    // The visited places already satisfy the quest here, but only a location change makes it look.
    enter->OnEvent(QuestEventType::ExploreArea, nullptr);
    EXPECT_EQ(completed, 0);
    enter->OnEvent(QuestEventType::ChangeLocation, nullptr);
    EXPECT_EQ(completed, 1);

    auto* back = Make<VisitTheForest>({4, 7});
    player->curLocation = LocationType::House;
    Start(back);
    // The authored range of 4 to 7 is ignored: a visit always needs exactly one step.
    EXPECT_FLOAT_EQ(back->NeedProgress(), 1);
    back->OnEvent(QuestEventType::ChangeLocation, nullptr);
    EXPECT_EQ(completed, 0);
    // The lobby of the forest hole counts as being back in the forest; the player need not stand
    // in the open.
    player->curLocation = LocationType::ForestHole_Lobby;
    back->OnEvent(QuestEventType::ChangeLocation, nullptr);
    EXPECT_EQ(completed, 1);
}

TEST_F(QuestKindsTest, ExplorationCountsTheAreasOfItsSide) {
    auto* forest = Make<ExploringForestQuest>();
    auto* house = Make<ExploringHouseQuest>();
    const ExploreQEA forestArea(ExploreAreaId::ForestArea5);
    const ExploreQEA houseArea(ExploreAreaId::HouseArea1);
    Start(forest);
    // An area of the other side and an event without arguments are both ignored, so only the
    // matching area completes the quest.
    forest->OnEvent(QuestEventType::ExploreArea, &houseArea);
    forest->OnEvent(QuestEventType::ExploreArea, nullptr);
    EXPECT_EQ(completed, 0);
    forest->OnEvent(QuestEventType::ExploreArea, &forestArea);
    EXPECT_EQ(completed, 1);
    Start(house);
    house->OnEvent(QuestEventType::ExploreArea, &forestArea);
    EXPECT_EQ(completed, 0);
    house->OnEvent(QuestEventType::ExploreArea, &houseArea);
    EXPECT_EQ(completed, 1);
}

TEST_F(QuestKindsTest, APredatorOfTheMaskRetreatingCompletes) {
    auto* q = Make<AngryPredatorQuest>();
    Start(q);
    const AIQEA spider(AIType::Spider), cat(AIType::Cat);
    // Each of the first two events is wrong in one respect: the spider is not a hunted kind, and
    // the cat sends the wrong event. Only a retreating cat satisfies both.
    q->OnEvent(QuestEventType::EnemyRetreat, &spider);
    q->OnEvent(QuestEventType::Ruining, &cat);
    EXPECT_EQ(completed, 0);
    q->OnEvent(QuestEventType::EnemyRetreat, &cat);
    EXPECT_EQ(completed, 1);
}

// Family satiety in percent, rounded half to even.
TEST_F(QuestKindsTest, FeedingTheFamilyMeasuresHalfToEven) {
    family->haveWife = true;
    // A third of the player's 300 gives the family a maximum of 100, so satiety and percent are
    // the same number and the rounding can be read off directly.
    family->wifeMaxSatietyPerc = 100.0f / 3.0f;  // maximum 100 of the player's 300
    player->_maxSatiety = 300;
    struct Case {
        float satiety;
        float progress;
    };
    auto* q = Make<FeedFamilyQuest>({90, 90});
    // 40.5 goes down to the even 40 and 41.5 up to the even 42, where rounding halves upwards
    // would give 41 for the first.
    for (const Case& c : {Case{40.5f, 40}, Case{41.5f, 42}, Case{39.4f, 39}}) {
        family->curFamilySatiety = c.satiety;
        Start(q);
        EXPECT_FLOAT_EQ(q->CurProgress(), c.progress) << c.satiety;
        q->Cancel();
    }
    Start(q);
    // Satiety was left at 39.4 by the last case, so adding 60 gives 99.4, which passes the need of
    // 90.
    family->ChangeFamilySatiety(60, 0);
    EXPECT_EQ(completed, 1);
}

TEST_F(QuestKindsTest, TeachingCountsTheChildsNeedsAndEndsWhenItGrowsUp) {
    family->children = {Record(1)};
    auto* q = Make<TeachChildQuest>({3, 3});
    ASSERT_TRUE(q->CanStart());
    Start(q);
    family->ChildNeedSatisfied.Emit({family->GetCurrentChild(), ChildNeed::None, {}});
    EXPECT_FLOAT_EQ(q->CurProgress(), 1);
    // An equal child that is not the family's own, so the quest has to tell children apart by
    // identity and not by their data.
    Child other = Record(1);
    family->ChildNeedSatisfied.Emit({&other, ChildNeed::None, {}});
    EXPECT_FLOAT_EQ(q->CurProgress(), 1);
    family->ChildStageChanged.Emit();  // still growing
    EXPECT_EQ(completed, 0);
    family->children[0].curStage = 2;
    family->ChildStageChanged.Emit();
    // Completed with only one of three needs met: growing up ends the lesson as a success whatever
    // the progress.
    EXPECT_EQ(completed, 1);
}

// Kills of exactly the hunted kind count, whoever made them; a scene that does not allocate the
// kind cancels the hunt on its own account.
TEST_F(QuestKindsTest, HuntingCountsItsKindAndEndsWhereTheKindIsNotSpawned) {
    // The hunted kind is left at its default, which the counts below show to be the spider.
    auto* q = Make<HuntArchetypeQuest>({2, 2});
    auto* controller = eng::GameObject::Create("Player")->AddComponent<PlayerFamilyController>();
    auto* spider = eng::GameObject::Create("Spider")->AddComponent<AIBrain>();
    spider->type = AIType::Spider;
    auto* cat = eng::GameObject::Create("Cat")->AddComponent<AIBrain>();
    cat->type = AIType::Cat;
    using Source = PlayerFamilyController::PlayerKillSource;
    Start(q);
    // A kill by the family counts like one by the player, while the cat and the event without a
    // creature are skipped. That leaves one of two kills.
    PlayerFamilyController::EnemyKilled().Emit(*controller, {spider, Source::Family});
    PlayerFamilyController::EnemyKilled().Emit(*controller, {cat, Source::Player});
    PlayerFamilyController::EnemyKilled().Emit(*controller, {nullptr, Source::Player});
    EXPECT_FLOAT_EQ(q->CurProgress(), 1);
    // This event makes the quest ask whether the new scene spawns its kind. No creature spawner
    // exists here, so the hunt cancels itself.
    Messenger<>::Broadcast(Tolmek::GameEvent::STARTUP_COMPLETED,
                           MessengerMode::DONT_REQUIRE_LISTENER);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(completed, 0);
    // After the cancel neither another spider nor another scene start may change anything. The
    // second broadcast may find nobody subscribed, which its mode allows.
    PlayerFamilyController::EnemyKilled().Emit(*controller, {spider, Source::Player});
    EXPECT_FLOAT_EQ(q->CurProgress(), 1);
    Messenger<>::Broadcast(Tolmek::GameEvent::STARTUP_COMPLETED,
                           MessengerMode::DONT_REQUIRE_LISTENER);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(QuestKindsTest, AHuntNamesExactlyOneKind) {
    struct Case {
        int32_t kind;
        bool valid;
    };
    // The kind is a bit mask that must hold exactly one positive bit: 4 is one bit, 0 is none, 5
    // is 4 + 1, and -4 is negative.
    for (const Case& c : {Case{4, true}, Case{0, false}, Case{5, false}, Case{-4, false}}) {
        auto* q = Make<HuntArchetypeQuest>();
        q->_huntAIType = static_cast<AIType>(c.kind);
        EXPECT_EQ(q->ValidateConfiguration(), c.valid) << c.kind;
    }
}
