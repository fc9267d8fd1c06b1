/*
 * Tests the quest machinery from a single need roll up to the spawner that picks, cancels and
 * replaces quests. The fixture registers a holes manager and a quest manager and hangs the spawner
 * with its quests below the latter. Resources come through the holes manager: Stock sets a count
 * that chains read, while AddResource carries a reason that decides whether a collection quest
 * counts it. CountingQuest and FixedChain replace authored content with behaviour a test controls.
 * Frames matter, since the spawner checks its tables in its first frame and waits three seconds
 * after a quest ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/foundation/input.hpp"
#include "game/progression/collect_quests.hpp"
#include "game/progression/player_quest.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"
#include "game/progression/register.hpp"
#include "game/world/holes_manager.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// Counts one unit for every AddItem event; always startable.
class CountingQuest : public QuestBehaviour {
  public:
    bool CanStart(std::optional<int> = std::nullopt) override { return startable; }
    bool startable = true;
    int cancelled = 0;

  protected:
    void StartKind() override {}
    void CancelProcessing() override { ++cancelled; }
    // Tests can move this quest by calling OnEvent directly, without any resource or manager
    // behind it. Other event types are ignored.
    void EventProcessing(QuestEventType type, const QuestEventArgs*) override {
        if (type != QuestEventType::AddItem) return;
        SetCurProgress(CurProgress() + 1);
        UpdateProgress();
    }
};

// A chain over the requirements a test gives it, ending in a quest that can always start.
class FixedChain : public QuestChainBehaviour {
  public:
    QuestBehaviour* FinalQuest() const override { return final; }
    // The run and the validation read the same list, so a chain is judged on exactly the
    // requirements it will later work through.
    bool TryGetConditions(GameConditionList& out) const override {
        out = conditions;
        return true;
    }
    bool TryGetValidationConditions(GameConditionList& out) const override {
        out = conditions;
        return true;
    }
    // Borrowed from the fixture and null until AddChain sets it.
    CountingQuest* final = nullptr;
    GameConditionList conditions;
};

// A registered holes manager with branch and hay records, a registered quest manager with its
// spawner, and the collection quests the spawner's table names.
class QuestsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        logId =
            eng::Log::AddCallback([this](const std::string& m, const std::string&, eng::LogType t) {
                // Only errors are kept, so Logged does not see messages of other kinds.
                if (t == eng::LogType::Error) errors.push_back(m);
            });
        holes = eng::GameObject::Create("HolesManager")->AddComponent<HolesManager>();
        // Only these two resources have a record, so Stock and AddResource are used with Branch
        // and Hay alone. The records are in place before Init runs.
        holes->storageResources = {{ItemType::Branch, 0, 30}, {ItemType::Hay, 0, 30}};
        holes->Init();
        // A fixed player level of 5, which meets the Level 5 row used in the chain test without
        // needing a player.
        holes->gameConditionChecker.SetLevelSource([] { return 5; });
        ASSERT_TRUE(ManagerSingleton<HolesManager>::TryRegisterInstance(holes));
        auto* qmObject = eng::GameObject::Create("QuestManager");
        manager = qmObject->AddComponent<QuestManager>();
        ASSERT_TRUE(ManagerSingleton<QuestManager>::TryRegisterInstance(manager));
        spawner =
            eng::GameObject::Create("Quests", qmObject->transform())->AddComponent<QuestSpawner>();
        manager->questSpawner = spawner;
        branch = AddQuest<CollectResourceAmountQuest>("CollectBranch", {1, 10});
        hay = AddQuest<CollectResourceAmountQuest>("CollectHay", {1, 10});
        final = AddQuest<CountingQuest>("Final", {1, 1});
        // Filled before the first frame, because that is when the spawner checks its table.
        spawner->questConditionQuestMappings = {{BuildConditionType::Branch, branch},
                                                {BuildConditionType::Hay, hay}};
    }
    void TearDown() override {
        // The callback captures the fixture, so it is removed first; then both registrations are
        // cleared while the engine is still up.
        eng::Log::RemoveCallback(logId);
        ManagerSingleton<QuestManager>::ClearRegistration();
        ManagerSingleton<HolesManager>::ClearRegistration();
        EngineTest::TearDown();
    }
    // Hangs the quest below the spawner and sets its range before any frame runs. The object name
    // matters too, because it appears in the quest's error messages.
    template <class Q>
    Q* AddQuest(const std::string& name, FloatRange range) {
        auto* q = eng::GameObject::Create(name, spawner->transform())->AddComponent<Q>();
        q->_needProgressRange = range;
        return q;
    }
    // Chains made here share the one final quest, so a test with several chains should let only
    // one of them reach its last step.
    FixedChain* AddChain(GameConditionList conditions) {
        auto* c =
            eng::GameObject::Create("Chain", spawner->transform())->AddComponent<FixedChain>();
        c->final = final;
        c->conditions = std::move(conditions);
        return c;
    }
    // Sets the count outright and then notifies, since a plain write would leave running chains
    // unaware. No reason is attached, unlike with AddResource.
    void Stock(ItemType type, int count) {
        holes->FindStorageRes(type, "test")->curCount = count;
        holes->NotifyResourcesChanged();
    }
    int Logged(const std::string& text) const {
        int n = 0;
        for (const std::string& e : errors)
            n += e == text ? 1 : 0;
        return n;
    }
    // The counters are not reset here, so expectations in a test that starts several quests refer
    // to the running total.
    void Start(IQuest* quest) {
        quest->StartQuest([this] { ++completed; }, [this] { ++cancels; });
    }

    HolesManager* holes = nullptr;
    QuestManager* manager = nullptr;
    QuestSpawner* spawner = nullptr;
    CollectResourceAmountQuest* branch = nullptr;
    CollectResourceAmountQuest* hay = nullptr;
    CountingQuest* final = nullptr;
    std::vector<std::string> errors;
    int completed = 0;
    int cancels = 0;
    int logId = 0;
};

TEST_F(QuestsTest, TheNeedIsRolledOverTheWholeRangeAndCappedByTheMaximum) {
    struct Case {
        FloatRange range;
        std::optional<int> max;
        int lo, hi;
    };
    // The maximum wins even over the lower end: a range of 3 to 5 with a maximum of 2 yields 2.
    // Without a maximum both ends belong to the range.
    const std::vector<Case> cases = {
        {{1, 1}, {}, 1, 1}, {{3, 5}, 2, 2, 2}, {{3, 5}, {}, 3, 5}, {{2, 3}, {}, 2, 3}};
    for (const Case& c : cases) {
        final->_needProgressRange = c.range;
        std::vector<bool> seen(10, false);
        // Two hundred rolls make it practically certain that an even roll meets each of at most
        // three values, so an upper end that is never reached shows up.
        for (int i = 0; i < 200; ++i) {
            const int need = final->RollNeedProgress(c.max);
            // Assertions and not expectations, because the value is used as an index into seen
            // just below.
            ASSERT_GE(need, c.lo);
            ASSERT_LE(need, c.hi);
            seen[static_cast<size_t>(need)] = true;
        }
        for (int v = c.lo; v <= c.hi; ++v)
            EXPECT_TRUE(seen[static_cast<size_t>(v)]) << v;
    }
}

TEST_F(QuestsTest, AQuestCompletesOncePerRunAndReadsItsRangeAgainAfterACancel) {
    final->_needProgressRange = {2, 2};
    Start(final);
    final->OnEvent(QuestEventType::AddItem, nullptr);
    EXPECT_EQ(completed, 0);
    final->OnEvent(QuestEventType::AddItem, nullptr);
    // A third event after the need of 2 is met must neither complete the quest again nor push its
    // progress to 3.
    final->OnEvent(QuestEventType::AddItem, nullptr);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(final->CurProgress(), 2);
    final->_needProgressRange = {3, 4};
    Start(final);
    final->OnEvent(QuestEventType::AddItem, nullptr);
    final->Cancel();
    EXPECT_EQ(cancels, 1);
    // A running quest may have rolled 3 or 4, but after the cancel it always reads 3, the lower
    // end of the range. The progress of 1 is kept until the next start.
    EXPECT_FLOAT_EQ(final->NeedProgress(), 3);
    EXPECT_FLOAT_EQ(final->CurProgress(), 1);
}

TEST_F(QuestsTest, ABadNeedRangeIsLoggedOnceAndTheQuestIsNeverChosen) {
    const std::string error =
        "Final: диапазон NeedProgress должен состоять из целых значений, min >= 1 и min <= max.";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The refused rows cover a minimum below 1, a fraction, reversed ends and a value that is not
    // a number.
    const std::vector<std::pair<FloatRange, bool>> cases = {{{1, 1}, true},  {{2, 5}, true},
                                                            {{0, 1}, false}, {{2.5f, 3}, false},
                                                            {{5, 3}, false}, {{nan, 2}, false}};
    for (const auto& [range, valid] : cases) {
        // A new quest for each row, since a quest logs its bad range only once. The name has to be
        // Final again because the expected message begins with it.
        auto* q = AddQuest<CountingQuest>("Final", range);
        errors.clear();
        EXPECT_EQ(q->ValidateConfiguration(), valid) << range.min << ".." << range.max;
        // The second call must return without logging again, which is why the expected count below
        // is 1 and not 2.
        q->ValidateConfiguration();
        EXPECT_EQ(Logged(error), valid ? 0 : 1) << range.min << ".." << range.max;
        EXPECT_EQ(spawner->IsQuestSelectable(q, true), valid);
    }
}

TEST_F(QuestsTest, CancelPenaltiesAddUpFallByOneAndAreNeverStoredAtZero) {
    auto* chain = AddChain({});
    // Reducing with nothing stored must do no harm.
    manager->ReducePenalties();
    manager->AddCancelPenalty(final);
    EXPECT_EQ(manager->GetPenalty(final), 2);
    manager->ReducePenalties();
    manager->AddCancelPenalty(final);
    // The penalties add up: 2 from the first cancel, less 1, plus 2 from the second gives 3.
    EXPECT_EQ(manager->GetPenalty(final), 3);
    manager->AddCancelPenalty(chain);
    // A single cancel of a chain weighs 3, where one of a plain quest weighs 2.
    EXPECT_EQ(manager->GetPenalty(chain), 3);
    manager->ReducePenalties();
    manager->ReducePenalties();
    EXPECT_EQ(manager->GetPenalty(chain), 1);
    manager->ReducePenalties();
    // The fall from 1 to 0 removes the entry instead of storing a zero, so the table holds only
    // penalties still in force.
    EXPECT_EQ(manager->Penalties().count(chain), 0u);
    // With a penalty of 0 a cancel must not create an entry at all.
    manager->questCancelPenalty = 0;
    manager->AddCancelPenalty(branch);
    EXPECT_EQ(manager->Penalties().count(branch), 0u);
}

TEST_F(QuestsTest, TheCategoryDrawMatchesBothEndsOfARowAndNothingPastTheTotal) {
    using C = QuestCategory;
    // A single row of weight 0 spans only the point 0, and a draw of 0 still matches it.
    const std::vector<QuestCategoryChance> zero = {{C::Collecting, 0}};
    EXPECT_EQ(QuestSpawner::ChooseCategory(zero, 0), C::Collecting);
    // The weights lie end to end: Collecting covers 0 to 1 and Hunting 1 to 3. So 1.5 and the very
    // end at 3 give Hunting, while 3.5 and -1 lie outside and give nothing.
    const std::vector<QuestCategoryChance> two = {{C::Collecting, 1}, {C::Hunting, 2}};
    EXPECT_EQ(QuestSpawner::ChooseCategory(two, 0), C::Collecting);
    EXPECT_EQ(QuestSpawner::ChooseCategory(two, 1.5f), C::Hunting);
    EXPECT_EQ(QuestSpawner::ChooseCategory(two, 3), C::Hunting);
    EXPECT_EQ(QuestSpawner::ChooseCategory(two, 3.5f), std::nullopt);
    EXPECT_EQ(QuestSpawner::ChooseCategory(two, -1), std::nullopt);
}

TEST_F(QuestsTest, NegativeOrNanWeightsAreRefusedAtLoadAndTheRouletteEnds) {
    spawner->categoriesChances = {{QuestCategory::Collecting, -1},
                                  {QuestCategory::Family, std::nanf("")},
                                  {QuestCategory::Hunting, 1}};
    // The weights are checked in the spawner's first frame, so they have to be set before it.
    Frames(1);
    EXPECT_EQ(Logged("QuestSpawner: шанс категории 32 должен быть неотрицательным числом; строка "
                     "пропущена."),
              1);
    EXPECT_EQ(Logged("QuestSpawner: шанс категории 4 должен быть неотрицательным числом; строка "
                     "пропущена."),
              1);
    EXPECT_EQ(spawner->categoriesChances.size(), 1u);
    // Only Hunting is left and it has no quest, so the search must give up with null instead of
    // drawing for ever.
    EXPECT_EQ(spawner->NextValidQuest(), nullptr);  // no hunting quest exists
}

TEST_F(QuestsTest, AChainHasOneStepPerCollectionQuestAndReadsItsStoredResources) {
    auto* chain = AddChain({{{BuildConditionType::Level, 5},
                             {BuildConditionType::Branch, 10},
                             {BuildConditionType::Hay, 4}}});
    Frames(1);
    ASSERT_TRUE(chain->IsChainValid());
    Start(chain);
    // Branch, hay and the final quest make three steps; the Level row is a requirement without a
    // step of its own.
    EXPECT_EQ(chain->Steps().size(), 3u);
    EXPECT_FLOAT_EQ(chain->NeedProgress(), 3);
    Stock(ItemType::Branch, 10);
    // Chain progress counts finished steps, not resources: ten branches finish one of three.
    EXPECT_FLOAT_EQ(chain->CurProgress(), 1);

    // Now both resources lead to the same quest, so their rows have to merge into one step.
    spawner->questConditionQuestMappings = {{BuildConditionType::Branch, branch},
                                            {BuildConditionType::Hay, branch}};
    Stock(ItemType::Branch, 0);
    auto* shared = AddChain(chain->conditions);
    std::vector<QuestChainElem> steps;
    // Built directly into a local list, so the steps can be inspected without starting the chain.
    shared->BuildQuestChainElements(shared->conditions, steps);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].Conditions.size(), 2u);
    // The merged step asks for 10 branches and 4 hay together, with neither in stock.
    EXPECT_EQ(steps[0].NeedProgress(), 14);
}

TEST_F(QuestsTest, AResourceRowOfZeroMakesTheChainInvalidWithItsReason) {
    auto* chain = AddChain({{{BuildConditionType::Branch, 0}}});
    // Renamed before the check because the error message names the chain's object.
    chain->gameObject()->SetName("Zero");
    Frames(1);
    EXPECT_FALSE(chain->IsChainValid());
    // Asked a second time to show that the reason is logged only once.
    chain->IsChainValid();
    EXPECT_EQ(Logged("QuestChain 'Zero' недоступна: для условия Branch нет корректного квеста "
                     "сбора."),
              1);
}

TEST_F(QuestsTest, SpendingTheResourcesDuringTheFinalStepCancelsTheChainOneFrameLater) {
    auto* chain = AddChain({{{BuildConditionType::Branch, 10}, {BuildConditionType::Hay, 4}}});
    // With both requirements already in stock the chain skips its collection steps and starts on
    // the final one.
    Stock(ItemType::Branch, 10);
    Stock(ItemType::Hay, 4);
    Frames(1);
    Start(chain);
    ASSERT_TRUE(chain->IsFinalQuestActive());
    // Two quiet frames first, to show that the chain does not cancel itself while the resources
    // are still there.
    Frames(2);
    EXPECT_EQ(cancels, 0);
    ASSERT_TRUE(holes->SpendResource(ItemType::Branch, 10, ResourceSpentReason::BuildUpgrade));
    // The spending alone must not cancel the chain; the check follows in the next frame.
    EXPECT_EQ(cancels, 0);
    Frames(1);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(chain->HasCurrentStep());
}

TEST_F(QuestsTest, OnlyDepositsCountAndTheNextChoiceFollowsThreeSecondsAfterACompletion) {
    branch->category = hay->category = QuestCategory::Collecting;
    branch->_needProgressRange = hay->_needProgressRange = {2, 2};
    // With one category in the table the spawner can only pick branch or hay, but which of them is
    // random, so the test adapts to the choice.
    spawner->categoriesChances = {{QuestCategory::Collecting, 1}};
    Frames(1);
    spawner->ChoiceQuest();
    IQuest* first = spawner->CurQuest();
    ASSERT_TRUE(first == branch || first == hay);
    const ItemType kind = first == branch ? ItemType::Branch : ItemType::Hay;
    // These four units would be twice the need of 2, but rewards from an ad or a visit do not
    // count as collecting.
    holes->AddResource(kind, 3, ResourceAddedReason::RewardedAd);
    holes->AddResource(kind, 1, ResourceAddedReason::HouseVisitReward);
    EXPECT_FLOAT_EQ(first->CurProgress(), 0);
    holes->AddResource(kind, 1, ResourceAddedReason::StorageDeposit);
    EXPECT_FLOAT_EQ(first->CurProgress(), 1);
    holes->AddResource(kind, 1, ResourceAddedReason::StorageDeposit);
    // The second deposit completes the quest at once: the current quest is empty and the counter
    // raised without another frame.
    EXPECT_EQ(spawner->CurQuest(), nullptr);
    EXPECT_EQ(manager->curSceneQuestCounter, 1);
    // Three seconds are 180 frames, so after 179 there must still be no quest and one frame later
    // there must be.
    Frames(179);
    EXPECT_EQ(spawner->CurQuest(), nullptr);
    Frames(1);
    EXPECT_NE(spawner->CurQuest(), nullptr);
}

TEST_F(QuestsTest, APlayerCancelPenalisesTheQuestUntilTwoCompletionsFreeIt) {
    branch->category = hay->category = QuestCategory::Collecting;
    branch->_needProgressRange = hay->_needProgressRange = {1, 1};
    spawner->categoriesChances = {{QuestCategory::Collecting, 1}};
    Frames(1);
    spawner->ChoiceQuest();
    IQuest* cancelled = spawner->CurQuest();
    ASSERT_NE(cancelled, nullptr);
    // The penalty leaves only this quest to choose from, so the later choices are no longer
    // random.
    IQuest* other = cancelled == branch ? static_cast<IQuest*>(hay) : branch;
    const ItemType otherKind = other == branch ? ItemType::Branch : ItemType::Hay;
    // Imitates the player's cancel key; the spawner reads it during the next frame.
    Tolmek::Input::IsQuestCancelPressed = true;
    Frames(1);
    EXPECT_EQ(spawner->CurQuest(), nullptr);
    EXPECT_EQ(manager->GetPenalty(cancelled), 2);
    for (int completion = 1; completion <= 2; ++completion) {
        // The pause lasts 180 frames after the cancel and after a completion alike.
        Frames(180);
        ASSERT_EQ(spawner->CurQuest(), other) << completion;
        holes->AddResource(otherKind, 1, ResourceAddedReason::StorageDeposit);
        // Each completion takes 1 off the penalty of 2, so it reads 1 and then 0, after which the
        // quest may be chosen again.
        EXPECT_EQ(manager->GetPenalty(cancelled), 2 - completion);
    }
    EXPECT_TRUE(spawner->IsQuestSelectable(cancelled, false));
}

TEST_F(QuestsTest, ANegativeSavedSceneCounterReadsAsZero) {
    for (const auto& [saved, expected] :
         std::vector<std::pair<int, int>>{{-4, 0}, {0, 0}, {7, 7}}) {
        manager->curSceneQuestCounter = saved;
        // Called directly in place of loading a save: -4 becomes 0, while 0 and 7 stay as they
        // are.
        manager->OnSaveLoaded(true);
        EXPECT_EQ(manager->curSceneQuestCounter, expected) << saved;
    }
}

}  // namespace

// The player's quest effects: the new-quest sound on a start, the particles on a completion,
// heard from the player's "Init" until it is destroyed.
TEST_F(QuestsTest, ThePlayerPlaysTheQuestEffects) {
    auto* playerGO = eng::GameObject::Create("Player");
    auto* effects = playerGO->AddComponent<PlayerQuest>();
    auto* source = playerGO->AddComponent<eng::AudioSource>();
    auto* particles = eng::GameObject::Create("QuestComplete", playerGO->transform())
                          ->AddComponent<eng::ParticleSystem>();
    // Not looping, stopped and cleared, so the particles are known to be still before any quest
    // event.
    particles->loop = false;
    particles->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);
    effects->audioSource = source;
    effects->questParticle = particles;
    effects->newQuestSound = {eng::AudioClips::Load("sounds/new_quest.wav"), 0.8f};
    // Without a loaded clip the sound checks below would prove nothing, so the test ends here.
    ASSERT_TRUE(effects->newQuestSound.clip);
    spawner->QuestStartEvent.Emit(final);
    EXPECT_FALSE(source->isPlaying());  // not initialised yet
    // The effects subscribe to the spawner on this message and not on creation, which is why the
    // start sent before it stayed silent.
    playerGO->SendMessage("Init");
    spawner->QuestStartEvent.Emit(final);
    EXPECT_TRUE(source->isPlaying());
    // A start plays the sound only; the particles belong to the completion.
    EXPECT_FALSE(particles->isPlaying());
    spawner->QuestCompleteEvent.Emit(final);
    EXPECT_TRUE(particles->isPlaying());
    eng::Object::Destroy(playerGO);
    // Gives the destroyed object a frame to leave. The event after it has no expectation: it
    // passes if nothing reaches the removed component.
    Frames(1);
    spawner->QuestCompleteEvent.Emit(final);  // nobody listens any more
}

namespace {

TEST_F(QuestsTest, ChainInformationShowsOnTheFinalStepOrOnEveryStepWhenShownForAll) {
    manager->_showChainInfoForAllQuests = false;
    auto* collecting = AddChain({{{BuildConditionType::Branch, 10}}});
    auto* building = AddChain({{{BuildConditionType::Hay, 4}}});
    // Only hay is in stock, so the branch chain stops at its collection step while the hay chain
    // goes straight to its final one.
    Stock(ItemType::Hay, 4);
    Frames(1);
    EXPECT_FALSE(collecting->ShowChainInfo()) << "no step runs yet";
    Start(collecting);
    Start(building);
    ASSERT_FALSE(collecting->IsFinalQuestActive());
    ASSERT_TRUE(building->IsFinalQuestActive());
    EXPECT_FALSE(collecting->ShowChainInfo());
    EXPECT_TRUE(building->ShowChainInfo());
    // Takes effect on a chain that is already running, so the setting is read at each call.
    manager->_showChainInfoForAllQuests = true;
    EXPECT_TRUE(collecting->ShowChainInfo());
}

}  // namespace

namespace {

// The mapping table as authored: each bad row named once and left out, and every resource
// condition without a row named after the table.
TEST_F(QuestsTest, BadMappingRowsAndUnmappedResourcesAreLoggedAndLeftOut) {
    // Makes the component types known by name, since the objects below are created from JSON.
    RegisterProgressionComponents();
    // The messages below name what is wrong in order: an empty row, a row for Level, Branch listed
    // twice and Hay without a quest. Only the first Branch row survives.
    const eng::Json rows = eng::Json::array({
        eng::Json::object(),
        {{"_conditionType", 1}, {"_quest", "./Gather"}},
        {{"_conditionType", 2}, {"_quest", "./Gather"}},
        {{"_conditionType", 2}, {"_quest", "./Gather"}},
        {{"_conditionType", 4}},
    });
    // Nine further conditions, all with a valid quest. DuckToy is not among them, so it is
    // reported as missing in both rounds, and Food only in the first.
    eng::Json mapped = eng::Json::array();
    for (int t : {0, 3, 5, 6, 7, 8, 9, 10, 11})
        mapped.push_back({{"_conditionType", t}, {"_quest", "./Gather"}});
    Frames(1);  // the fixture's own spawner checks its table first
    for (bool complete : {false, true}) {
        errors.clear();
        eng::Json table = rows;
        // Appended behind the bad rows, which shows that these do not stop the rows after them
        // from being read.
        if (complete) table.insert(table.end(), mapped.begin(), mapped.end());
        const eng::Json obj = {
            {"name", "Table"},
            {"components",
             {{{"type", "QuestSpawner"}, {"fields", {{"questConditionQuestMappings", table}}}}}},
            {"children",
             {{{"name", "Gather"}, {"components", {{{"type", "CollectResourceAmountQuest"}}}}}}}};
        auto* table_spawner = eng::SceneLoader::CreateObject(obj, nullptr, nullptr, "test.json")
                                  ->GetComponent<QuestSpawner>();
        ASSERT_NE(table_spawner, nullptr);
        Frames(1);
        EXPECT_EQ(Logged("QuestSpawner: таблица условий содержит пустую строку."), 1);
        EXPECT_EQ(Logged("QuestSpawner: условие Level не должно сопоставляться с квестом."), 1);
        EXPECT_EQ(Logged("QuestSpawner: условие Branch указано в таблице больше одного раза."), 1);
        EXPECT_EQ(Logged("QuestSpawner: для условия Hay не указан квест."), 1);
        EXPECT_EQ(Logged("QuestSpawner: для ресурсного условия DuckToy отсутствует "
                         "сопоставление с квестом."),
                  1);
        EXPECT_EQ(Logged("QuestSpawner: для ресурсного условия Food отсутствует "
                         "сопоставление с квестом."),
                  complete ? 0 : 1);
        // The one good Branch row alone, or together with the nine added ones.
        EXPECT_EQ(table_spawner->questConditionQuestMappings.size(), complete ? 10u : 1u);
        // Removed with a frame to spare, so the second round logs only the messages of its own
        // spawner.
        eng::Object::Destroy(table_spawner->gameObject());
        Frames(1);
    }
}

}  // namespace
