/*
 * Drives HUD banners, event cards, notices, quest lines and scene counters through the engine's
 * frame loop and checks what they show and when. The text helpers are tested as plain static
 * calls; the widget tests build small object trees by hand, wire the fields and then step time
 * with Frames. A frame counts 1/60 s, so the frame numbers are chosen to land just before and just
 * after a time limit. Which clock a widget follows matters as much as the length: a stopped time
 * scale holds the banners and the quest completion, but not the event card.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/progression/collect_quests.hpp"
#include "game/progression/hunting_quests.hpp"
#include "game/session/register.hpp"
#include "game/ui/hole_info_panels_state.hpp"
#include "game/ui/hud_banners.hpp"
#include "game/ui/hud_events.hpp"
#include "game/ui/hud_hole_panels.hpp"
#include "game/ui/hud_loading.hpp"
#include "game/ui/hud_notices.hpp"
#include "game/ui/hud_quest.hpp"
#include "game/ui/hud_quest_progress.hpp"
#include "game/ui/hud_scene_counters.hpp"
#include "game/ui/reactive_ui_dispatcher.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/ui/windows.hpp"
#include "game/world/holes_events.hpp"
#include "game/world/storage_heap.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

using namespace eng;

namespace {

using Format = NumberNotice::DisplayFormat;

class HudStatusTest : public EngineTest {
  protected:
    void TearDown() override {
        // The scale is global. A test that ends early, or with a card still open, can leave it at
        // 0, and game time would then stand still in the next test.
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // Creates an object under the parent, or a root object when the parent is null, and sets its
    // active state at once so that a test can start from the opposite of what it expects.
    static GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
        GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
        go->SetActive(active);
        return go;
    }
};

// ---------------------------------------------------------------- texts

TEST(HudTexts, CountsPercentagesLevelsAndAdviceIndices) {
    struct Count {
        Format format;
        float count, max;
        const char* text;
    };
    // Integers round half to even, so 2.5 gives +2 and 3.5 gives +4, and zero carries no plus
    // sign. 2.45f is stored slightly above 2.45, so it is no tie and one decimal gives 2.5. The
    // maximum matters only to the progress format here.
    for (const Count& c : std::vector<Count>{{Format::SignedInteger, 3, 0, "+3"},
                                             {Format::SignedInteger, 2.5f, 0, "+2"},
                                             {Format::SignedInteger, 3.5f, 0, "+4"},
                                             {Format::SignedInteger, 0, 0, "0"},
                                             {Format::SignedInteger, -2, 0, "-2"},
                                             {Format::ProgressInteger, 12, 30, "12/30"},
                                             {Format::ProgressInteger, 12.5f, 30, "12/30"},
                                             {Format::SignedPercentOneDecimal, 2.45f, 0, "+2.5%"},
                                             {Format::SignedPercentOneDecimal, 0, 0, "0.0%"}})
        EXPECT_EQ(NumberNotice::FormatCount(c.format, c.count, c.max), c.text) << c.count;

    struct Share {
        double share;
        const char* text;
    };
    // The shares are exact binary fractions, so 12.5, 37.5 and 62.5 are true ties and go to the
    // even 12, 38 and 62. Shares outside 0..1 are held at the ends.
    for (const Share& s : std::vector<Share>{
             {0.125, "12%"}, {0.375, "38%"}, {0.625, "62%"}, {1.4, "100%"}, {-0.2, "0%"}})
        EXPECT_EQ(SimpleQuestProgressPanel::PercentText(s.share), s.text) << s.share;

    // Only the first three levels have a numeral; from 4 on the plain number is shown.
    const std::vector<std::pair<int, const char*>> levels{
        {1, "I"}, {2, "II"}, {3, "III"}, {4, "4"}};
    for (const auto& [level, text] : levels)
        EXPECT_EQ(NestPanel::RomanLevel(level), text);

    struct Advice {
        int saved, count, shown, next;
    };
    // The saved index is first held within 0..count - 1 and the next one wraps: 7 of 5 shows 4 and
    // then goes to 0, while -3 shows 0 and goes to 1. With a single advice the next is the same
    // one again.
    for (const Advice& a :
         std::vector<Advice>{{7, 5, 4, 0}, {2, 5, 2, 3}, {-3, 5, 0, 1}, {0, 1, 0, 0}}) {
        const int shown = LoadingPanel::ShownAdvice(a.saved, a.count);
        EXPECT_EQ(shown, a.shown) << a.saved;
        EXPECT_EQ(LoadingPanel::NextAdvice(shown, a.count), a.next) << a.saved;
    }
}

// World x maps to the map's width and world z to its height: 325 / 650 * 200 = 100 and 650 / 650 *
// 100 = 100. The world's y plays no part, as the 7 in the second case shows.
TEST(HudTexts, MapPositionsScaleTheWorldByTheTerrainSize) {
    const Vec2 a = MapPanel::MapPosition({325, 0, 650}, {200, 100}, 650);
    EXPECT_FLOAT_EQ(a.x, 100);
    EXPECT_FLOAT_EQ(a.y, 100);
    const Vec2 b = MapPanel::MapPosition({100, 7, 200}, {540, 540}, 200);
    EXPECT_FLOAT_EQ(b.x, 270) << "half the width";
    EXPECT_FLOAT_EQ(b.y, 540) << "the full height";
    const Vec2 none = MapPanel::MapPosition({100, 0, 100}, {540, 540}, 0);
    EXPECT_EQ(none.x, 0) << "a terrain size of 0 places nothing instead of dividing by it";
}

// Panels are told apart by the address passed in, and the signal is raised only when the set of
// shown panels really changes. Two panels that each come and go make 4 changes, although SetShown
// is called six times.
TEST(HudTexts, AHoleInfoPanelCountsOnceHoweverOftenItIsShown) {
    int changes = 0;
    Connection c = HoleInfoPanelsState::Changed().Connect([&] { ++changes; });
    // Only the addresses of these variables count; they stand in for two panels.
    int a = 0, b = 0;
    HoleInfoPanelsState::SetShown(&a, true);
    HoleInfoPanelsState::SetShown(&a, true);
    HoleInfoPanelsState::SetShown(&b, true);
    EXPECT_EQ(changes, 2);
    HoleInfoPanelsState::SetShown(&a, false);
    EXPECT_TRUE(HoleInfoPanelsState::IsAnyShown());
    // Hiding the last panel also leaves the shared static state empty, so that no later test
    // starts with a panel counted as shown.
    HoleInfoPanelsState::SetShown(&b, false);
    HoleInfoPanelsState::SetShown(&b, false);
    EXPECT_FALSE(HoleInfoPanelsState::IsAnyShown());
    EXPECT_EQ(changes, 4);
}

// ---------------------------------------------------------------- banners

// Two banners under one panel: the newer one replaces the one showing; each hides after 3 s of
// game time counted in 0.5 s steps, which wait while the clock is stopped; closing the screen
// hides the one showing.
TEST_F(HudStatusTest, BannersShowOneAtATimeForThreeSecondsOfGameTime) {
    GameObject* root = Child(nullptr, "Banners");
    auto* panel = root->AddComponent<ImportantMessagesPanel>();
    auto* level = Child(root, "Level")->AddComponent<NewLevelPanel>();
    auto* quest = Child(root, "Quest")->AddComponent<NewQuestPanel>();
    // The panel is a child of the banner's object, so hiding it leaves the banner component itself
    // on an active object, ready for the next request.
    level->panelObj = Child(level->gameObject(), "Panel", false);
    quest->panelObj = Child(quest->gameObject(), "Panel", false);
    // Both banners are in the tree before the panel initialises; the size check makes sure it
    // knows them, since replacing one by the other depends on that.
    panel->OnInitializeUI();
    ASSERT_EQ(panel->Banners().size(), 2u);

    quest->RequestShow();
    EXPECT_TRUE(quest->panelObj->activeSelf());
    // Half a second in, well inside the first banner's 3 s, so its disappearance below can only
    // come from the newer banner and not from its own timer.
    Frames(30);
    level->RequestShow();
    EXPECT_FALSE(quest->panelObj->activeSelf()) << "the newer banner replaces the one showing";
    EXPECT_FALSE(quest->IsShowing());
    EXPECT_TRUE(level->panelObj->activeSelf());

    // 120 frames are 2 s of game time. The 600 stopped frames that follow would be 10 s more, far
    // past the limit, if the banner counted real time.
    Frames(120);
    Time::SetTimeScale(0);
    Frames(600);
    EXPECT_TRUE(level->panelObj->activeSelf()) << "2 s shown, the stopped clock does not count";
    Time::SetTimeScale(1);
    // 120 + 55 running frames are about 2.92 s, so the banner still shows; the 10 after them bring
    // it to about 3.08 s.
    Frames(55);
    EXPECT_TRUE(level->panelObj->activeSelf());
    Frames(10);
    EXPECT_FALSE(level->panelObj->activeSelf()) << "gone once 3 s of game time have passed";

    quest->RequestShow();
    panel->WindowChangeState(false);
    EXPECT_FALSE(quest->panelObj->activeSelf()) << "closing the screen hides the banner";

    root->SetActive(false);
    level->RequestShow();
    EXPECT_FALSE(level->panelObj->activeSelf()) << "a hidden screen shows no banner";
}

// ---------------------------------------------------------------- event cards

class EventCardTest : public HudStatusTest {
  protected:
    // Builds the way a card takes: the panel's trigger goes through the dispatcher, which opens
    // the events window over the game window. The dispatcher has to exist first, because Make
    // registers each window with it.
    void SetUp() override {
        HudStatusTest::SetUp();
        GameObject* root = Child(nullptr, "UIRoot");
        dispatcher = root->AddComponent<ReactiveUiDispatcher>();
        ReactiveUiPolicy p;
        p._safeMoment = ReactiveUiSafeMoment::WhenGameWindowActive;
        // One policy object serves as a template: only its kind changes, so that no kind of
        // reactive UI is left without a policy.
        for (ReactiveUiKind k : kAllReactiveUiKinds) {
            p._kind = k;
            dispatcher->policies.push_back(p);
        }
        // The cache is built from the policy list, so this comes after the last policy has been
        // added.
        dispatcher->BuildPolicyCache();
        game = Make<GameWindow>(root, "GameWindow");
        events = Make<ImportantEventsWindow>(root, "ImportantEventsWindow");
        // This setting is what stops the clock while a card is open; the tests read it back as a
        // time scale of 0.
        events->PauseTimeWhileOpen = true;
        panel = Child(events->gameObject(), "Card")->AddComponent<ImportantEventsPanel>();
        panel->infoText = panel->gameObject()->AddComponent<ui::Text>();
        panel->sleepInfoObj = Child(panel->gameObject(), "Sleep", false);
        panel->dieInfoObj = Child(panel->gameObject(), "Death", false);
        // The policies wait for the game window, so it has to be open before a test triggers a
        // card.
        game->Open();
        // Counts how often the sleep's end is announced; a card that shows and one that cannot
        // show must both announce it exactly once.
        sleepEnds = panel->SleepEndEvent.Connect([this] { ++ended; });
    }
    // Creates a window, initialises it and then registers it, in that order. The dispatcher
    // pointer must already be set, since it is used without a check.
    template <class W>
    W* Make(GameObject* root, const std::string& name) {
        auto* w = Child(root, name)->AddComponent<W>();
        w->OnInitializeUI();
        dispatcher->RegisterWindow(w);
        return w;
    }
    // Makes an authored card row for the given type. The text key is the same for all types; the
    // sleep card test compares its localised text.
    ImportantEventsPanel::ImportantEvent Row(ImportantEventsPanel::ImportantEventType type) {
        ImportantEventsPanel::ImportantEvent e;
        e.type = type;
        e.info = Tolmek::LocaleString("sleepInfoEvent");
        return e;
    }
    ReactiveUiDispatcher* dispatcher = nullptr;
    GameWindow* game = nullptr;
    ImportantEventsWindow* events = nullptr;
    ImportantEventsPanel* panel = nullptr;
    Connection sleepEnds;
    int ended = 0;
};

// The sleep picture shows at the trigger; the card waits for the queue's end of frame, holds the
// clock for 3 s of real time, then the game window is back and the sleep's end is announced.
TEST_F(EventCardTest, TheSleepCardHoldsTheClockForThreeSecondsOfRealTime) {
    using T = ImportantEventsPanel::ImportantEventType;
    panel->importantEvents = {Row(T::Death), Row(T::Sleep)};
    panel->Trigger(T::Sleep);
    EXPECT_TRUE(panel->sleepInfoObj->activeSelf());
    EXPECT_TRUE(game->IsOpened()) << "the card waits for the dispatcher";
    Frames(1);
    EXPECT_TRUE(events->IsOpened());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(panel->infoText->text,
              "Do not close the game while sleeping, as it is being saved automatically.");
    // With the opening frame already spent, 170 more are about 2.83 s of real time and the next 15
    // pass 3 s. The time scale is 0 throughout, so a timer on game time would never finish and the
    // game would stay stopped.
    Frames(170);
    EXPECT_TRUE(events->IsOpened()) << "still within the 3 s";
    Frames(15);
    EXPECT_TRUE(game->IsOpened());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(panel->sleepInfoObj->activeSelf());
    EXPECT_EQ(ended, 1);
}

// A card type without an authored row is logged and returns to the game at once: the clock runs,
// the picture goes and the end is announced, so nothing waits for a card that cannot show.
TEST_F(EventCardTest, ACardWithoutItsRowIsLoggedAndTheGameGoesOn) {
    using T = ImportantEventsPanel::ImportantEventType;
    panel->importantEvents = {Row(T::Death)};
    LogCapture log;
    panel->Trigger(T::Sleep);
    // Two frames are far less than a card's 3 s, so the checks below also prove that the missing
    // row cuts the wait short.
    Frames(2);
    EXPECT_TRUE(log.Contains("ImportantEventsPanel: no authored card for Sleep", LogType::Error));
    EXPECT_TRUE(game->IsOpened());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(panel->sleepInfoObj->activeSelf());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(panel->IsCardRunning());
}

// ---------------------------------------------------------------- notices

class NoticeTest : public HudStatusTest {
  protected:
    // Gives each notice kind its own layout and lets one frame pass, so that the spawner has been
    // through a frame before the first gain is queued.
    void SetUp() override {
        HudStatusTest::SetUp();
        GameObject* go = Child(nullptr, "Notices");
        spawner = go->AddComponent<NoticeSpawner>();
        spawner->resourceNotice = "notice_resource.json";
        spawner->foodPointsNotice = "notice_food.json";
        spawner->expNotice = "notice_exp.json";
        spawner->goldCheeseNotice = "notice_goldcheese.json";
        spawner->childExpNotice = "notice_childexp.json";
        Frames(1);
    }
    // Lists the notices from oldest to newest, the order the tests rely on when they check which
    // one was removed or merged into.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (NumberNotice* n : spawner->Shown())
            out.push_back(n->Text());
        return out;
    }
    // Queues an experience gain under the key "Xp". Nothing shows until the next frame, so callers
    // step a frame before they look.
    void Exp(float amount) {
        spawner->QueueNumber(NoticeSpawner::Experience, amount, 0, "", std::string("Xp"),
                             Format::SignedInteger, false);
    }
    // A storage deposit is the reason for which an item gain makes a notice; the tests contrast it
    // with another reason.
    static ResourceAddedArgs Deposit(ItemType type, int amount) {
        return ResourceAddedArgs{type, amount, 0, ResourceAddedReason::StorageDeposit};
    }
    NoticeSpawner* spawner = nullptr;
};

// Three branches deposited in one frame make one "+3" the next frame; other reasons and empty
// gains make none; five notices stay and a sixth removes the oldest.
TEST_F(NoticeTest, GainsOfAFrameArriveAsOneNoticeAndAtMostFiveStay) {
    for (int i = 0; i < 3; ++i)
        spawner->OnResourceAdded(Deposit(ItemType::Branch, 1));
    // Were this gain of another reason counted, the notice would read +7 instead of +3.
    spawner->OnResourceAdded(ResourceAddedArgs{ItemType::Branch, 4, 0, ResourceAddedReason{1}});
    spawner->OnResourceAdded(Deposit(ItemType::Hay, 0));
    EXPECT_TRUE(spawner->Shown().empty()) << "nothing shows in the frame of the gain";
    Frames(1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"+3"});

    const ItemType kinds[] = {ItemType::Hay, ItemType::Paper, ItemType::Thread, ItemType::Coin};
    for (ItemType k : kinds) {
        // A frame after each kind gives each its own notice; with the branches that makes five,
        // the most that may stay.
        spawner->OnResourceAdded(Deposit(k, 2));
        Frames(1);
    }
    EXPECT_EQ(Texts().size(), 5u);
    // Here the item amount is 0 and the third value carries the 7. It makes a notice although its
    // reason is the same one that kept the four branches above from showing.
    spawner->OnResourceAdded(ResourceAddedArgs{ItemType::None, 0, 7, ResourceAddedReason{1}});
    Frames(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"+2", "+2", "+2", "+2", "+7"}))
        << "the sixth notice removed the oldest";
}

// A gain merges into the newest notice of its key: 5 then 7 count up to 12 in about 0.342 s and
// the notice goes 3 s after the merge; a notice of another key in between makes a new one.
TEST_F(NoticeTest, AGainMergesIntoTheNewestNoticeOfItsKey) {
    // The first gain is left alone for a second, so its own count has ended and its lifetime is
    // partly used when the second gain arrives.
    Exp(5);
    Frames(60);
    Exp(7);
    Frames(1);
    ASSERT_EQ(spawner->Shown().size(), 1u);
    NumberNotice* n = spawner->Shown().front();
    // The count is checked on both sides of its 0.342 s: 19 frames are about 0.32 s, and two more
    // make 0.35 s.
    Frames(19);
    EXPECT_LT(n->CurCount(), 12.0f) << "still counting up after 0.32 s";
    Frames(2);
    EXPECT_EQ(n->Text(), "+12");
    // 19 + 2 + 150 frames are 2.85 s after the merge but nearly 3.9 s after the first gain, so a
    // lifetime that had not restarted would be over. The 20 frames after that pass 3 s from the
    // merge.
    Frames(150);
    EXPECT_EQ(spawner->Shown().size(), 1u) << "the merge restarted the lifetime";
    Frames(20);
    EXPECT_TRUE(spawner->Shown().empty());

    Exp(1);
    Frames(1);
    spawner->QueueNumber(NoticeSpawner::FoodPoints, 4, 0, "", std::string("FoodPoints"),
                         Format::SignedInteger, false);
    Frames(1);
    // The food notice is now the newest, so this gain stands alone. Merged into the older
    // experience notice it would leave only two texts, +2 and +4.
    Exp(1);
    Frames(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"+1", "+4", "+1"}));
}

// ---------------------------------------------------------------- quest completion

// The completion banner counts physics steps: it stays up while the clock is stopped and goes
// after 2 s of steps, then the card's own group is back.
TEST_F(HudStatusTest, TheCompletionBannerWaitsForTwoSecondsOfPhysicsSteps) {
    auto* ui = Child(nullptr, "Quest")->AddComponent<QuestCompleteUI>();
    ui->questActiveGroup = Child(ui->gameObject(), "Active");
    ui->questCompleteGroup = Child(ui->gameObject(), "Complete", false);
    ui->expGainText = ui->questCompleteGroup->AddComponent<ui::Text>();
    ui->foodGainText = Child(ui->questCompleteGroup.Get(), "Food")->AddComponent<ui::Text>();
    ui->OnInitializeUI();
    ui->ShowCompletion(110, 15);
    EXPECT_TRUE(ui->questCompleteGroup->activeSelf());
    EXPECT_FALSE(ui->questActiveGroup->activeSelf());
    EXPECT_EQ(ui->expGainText->text, "+110");
    EXPECT_EQ(ui->foodGainText->text, "+15");
    Time::SetTimeScale(0);
    // Five seconds of frames without a physics step: a timer on real time would have taken the
    // banner down.
    Frames(300);
    EXPECT_TRUE(ui->questCompleteGroup->activeSelf()) << "no physics step while the clock stops";
    Time::SetTimeScale(1);
    // 115 frames are about 1.92 s and 125 about 2.08 s. The checks keep away from exactly 2 s
    // because physics steps need not end together with frames.
    Frames(115);
    EXPECT_TRUE(ui->questCompleteGroup->activeSelf());
    Frames(10);
    EXPECT_FALSE(ui->questCompleteGroup->activeSelf());
    EXPECT_TRUE(ui->questActiveGroup->activeSelf());
}

// Without a growing child the teaching line shows the demand with the hunt icon; a later update
// with the need unchanged leaves the icons alone.
TEST_F(HudStatusTest, TheTeachingLineShowsTheHuntIconWhenNoNeedIsSet) {
    auto* line = Child(nullptr, "Teach")->AddComponent<TeachChildQuestProgressPanel>();
    line->demandPanel = Child(line->gameObject(), "Demand", false);
    // Both icons start in the state opposite to the one expected, so the first display has to
    // switch each of them.
    line->huntDemandIcon = Child(line->demandPanel.Get(), "Hunt", false)->AddComponent<ui::Image>();
    line->eatDemandIcon = Child(line->demandPanel.Get(), "Eat")->AddComponent<ui::Image>();
    // Passing true draws the icons even though the need is none, the same value that a later call
    // with false treats as unchanged.
    line->Display(true);
    EXPECT_TRUE(line->demandPanel->activeSelf());
    EXPECT_TRUE(line->huntDemandIcon->gameObject()->activeSelf());
    EXPECT_FALSE(line->eatDemandIcon->gameObject()->activeSelf());
    // Switched on by hand as a marker: a redraw would hide the eat icon again, so finding it still
    // on proves that nothing was drawn.
    line->eatDemandIcon->gameObject()->SetActive(true);
    line->Display(false);
    EXPECT_TRUE(line->eatDemandIcon->gameObject()->activeSelf()) << "the same need draws nothing";
    EXPECT_EQ(line->DisplayedNeed(), ChildNeed::None);
}

// The hunt line shows the hunted kind's picture from the registry; a kind without a picture and any
// other quest hide it, the first with an error naming the kind.
TEST_F(HudStatusTest, TheHuntLineShowsTheHuntedKindsPicture) {
    // The managers are built afresh, so the pictures set below go into a registry of this test's
    // own.
    Managers::ClearRegistrations();
    Managers::ResolveManagers(testing_support::BuildManagersObject());
    ASSERT_TRUE(UIManager::IsRegistered());
    // Only the spider gets a picture. The cat is left out on purpose, to reach the case of a
    // hunted kind that the registry does not know.
    UIManager::Instance()->SetNpcUiInfos({{AIType::Spider, {AIType::Spider, "npc_spider.png"}}});
    // A null sprite means that the icon must be hidden, and a null error that no message about the
    // picture may appear.
    struct Case {
        const char* name;
        AIType hunted;
        bool hunting;
        const char* sprite;
        const char* error;
    } cases[] = {
        {"a hunted spider", AIType::Spider, true, "npc_spider.png", nullptr},
        {"a hunted cat without a picture", AIType::Cat, true, nullptr,
         "Не найден NpcUiInfo для квестовой иконки Cat у квеста "},
        {"a collecting quest", AIType::Spider, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* line = Child(nullptr, "Hunt")->AddComponent<HuntQuestProgressPanel>();
        line->huntArchetypeIcon = Child(line->gameObject(), "Icon")->AddComponent<ui::Image>();
        // Starts with a sprite that no case expects, so the spider's picture can only come from
        // the registry.
        line->huntArchetypeIcon->sprite = "authored.png";
        QuestBehaviour* quest = nullptr;
        if (c.hunting) {
            auto* hunt = Child(nullptr, "Quest")->AddComponent<HuntArchetypeQuest>();
            hunt->_huntAIType = c.hunted;
            quest = hunt;
        } else {
            quest = Child(nullptr, "Quest")->AddComponent<CollectFoodQuest>();
        }
        // Capturing inside the loop keeps the cat's error out of the case that must log nothing.
        LogCapture log;
        line->Setup(quest);
        line->UpdateProgress(quest);
        EXPECT_EQ(line->huntArchetypeIcon->gameObject()->activeSelf(), c.sprite != nullptr);
        if (c.sprite) EXPECT_EQ(line->huntArchetypeIcon->sprite, c.sprite);
        if (c.error) EXPECT_TRUE(log.Contains(c.error, LogType::Error));
        if (!c.error) EXPECT_FALSE(log.Contains("NpcUiInfo", LogType::Error));
        // Clear must hide the icon whatever the quest was; the spider case is the one where it was
        // still showing.
        line->Clear();
        EXPECT_FALSE(line->huntArchetypeIcon->gameObject()->activeSelf());
    }
    // The base fixture restores only the time scale, so the registrations made here are removed
    // here.
    Managers::ClearRegistrations();
}

// ---------------------------------------------------------------- scene counters

// A heap's counters get their labels from the counter layer: each stands at the counter's point
// projected through the camera while its rooms let it be seen, hides once the point is behind the
// camera, and goes with its counter. A layout that cannot be read is logged once.
TEST_F(HudStatusTest, SceneCountersAreDrawnWhereTheCameraSeesThem) {
    GameObject* cam = Child(nullptr, "Camera");
    cam->AddComponent<render::Camera>();
    GameObject* layerObj = Child(nullptr, "Counters");
    layerObj->AddComponent<ui::RectTransform>();
    auto* layer = layerObj->AddComponent<CounterLabels>();
    layer->textLayout = "panels/counter_text.json";
    layer->barLayout = "panels/counter_bar.json";
    GameObject* heapObj = Child(nullptr, "Heap");
    // Straight ahead of the camera at the origin, so the point projects to the middle of the
    // screen, (640, 360).
    heapObj->transform()->SetPosition({0, 0, 5});
    auto* heap = heapObj->AddComponent<StorageHeap>();
    // Both counters hang under the heap, so moving or destroying the heap does the same to them.
    auto* text = Child(heapObj, "Counter")->AddComponent<HeapCounter>();
    text->heap = heap;
    auto* bar = Child(heapObj, "FillBar")->AddComponent<FoodHeapCounter>();
    bar->heap = heap;
    Frames(2);
    ASSERT_NE(text->Label().Object(), nullptr);
    ASSERT_NE(bar->Label().Object(), nullptr);
    EXPECT_EQ(text->counterText.Get(), text->Label().Text()) << "the label carries the text";
    // The literal's escape stands for a single backslash, so an empty heap reads 0, backslash, 0.
    EXPECT_EQ(text->counterText->text, "0\\0");
    EXPECT_EQ(bar->bar.mainFillImage.Get(), bar->Label().Fill());
    EXPECT_TRUE(text->Label().Shown()) << "no player location lies outside: seen";
    EXPECT_NEAR(text->Label().Position().x, 640, 0.5f);
    EXPECT_NEAR(text->Label().Position().y, 360, 0.5f);
    // Both counters share the heap's position, so the camera alone cannot explain why one shows
    // and the other does not; the rooms decide it.
    EXPECT_FALSE(bar->Label().Shown()) << "the bar only in the hole rooms";

    heapObj->transform()->SetPosition({1, 0, 5});
    Frames(1);
    EXPECT_GT(text->Label().Position().x, 640) << "it follows its counter";
    heapObj->transform()->SetPosition({0, 0, -5});
    Frames(1);
    EXPECT_FALSE(text->Label().Shown()) << "behind the camera";

    // The labels live under the layer and not under the heap, so they would outlive it if nothing
    // removed them. Two frames leave time for the heap to go and for the layer's tidying.
    Object::Destroy(heapObj);
    Frames(2);
    EXPECT_EQ(layerObj->transform()->childCount(), 0) << "the labels go with their counters";
}

TEST_F(HudStatusTest, ACounterLayoutThatCannotBeReadIsLoggedOnce) {
    auto* layer = Child(nullptr, "Counters")->AddComponent<CounterLabels>();
    layer->textLayout = "panels/no_such_counter.json";
    LogCapture log;
    // Two counters ask for the same unreadable layout over two frames. Both stay without a label,
    // and the error must appear neither once per counter nor once per frame.
    auto* first = Child(nullptr, "First")->AddComponent<HeapCounter>();
    auto* second = Child(nullptr, "Second")->AddComponent<HeapCounter>();
    Frames(2);
    EXPECT_EQ(first->Label().Object(), nullptr);
    EXPECT_EQ(second->Label().Object(), nullptr);
    EXPECT_EQ(log.Count("CounterLabels: no counter layout 'panels/no_such_counter.json'"), 1);
}

}  // namespace
