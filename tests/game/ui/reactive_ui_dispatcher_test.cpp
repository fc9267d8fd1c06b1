/*
 * Builds a dispatcher with hand-made policies and checks whether each card shows at once, waits in
 * the queue or is dropped. Use installs the policies and rebuilds the cache, Enqueue hands in a
 * card, and then a frame or a window opening gives waiting cards their chance. A card's show
 * callback writes its name to the shared shown list, so that list is the record of what ran and in
 * which order. The last fixture skips the hand-made setup, loads the Menu scene and checks the
 * policies authored there.
 */
#include "game/ui/reactive_ui_dispatcher.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/time.hpp"
#include "game/session/register.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/windows.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

using Kind = ReactiveUiKind;
using Moment = ReactiveUiSafeMoment;
using SameKind = ReactiveUiSameKindPolicy;

// The defaults describe a card that may wait, may not interrupt and does not affect others of its
// kind. Values go straight into the fields unchecked, which lets a test pass enum values outside
// their range, such as a moment of 9.
ReactiveUiPolicy Policy(Kind kind, int priority, Moment moment,
                        SameKind sameKind = SameKind::KeepAll, bool canQueue = true,
                        bool canInterrupt = false) {
    ReactiveUiPolicy p;
    p._kind = kind;
    p._priority = priority;
    p._safeMoment = moment;
    p._sameKindPolicy = sameKind;
    p._canQueue = canQueue;
    p._canInterruptCurrent = canInterrupt;
    return p;
}

class DispatcherTest : public EngineTest {
  protected:
    // The dispatcher has to exist before the first Make call, because Make registers each window
    // with it.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::Create("UIRoot");
        dispatcher = root->AddComponent<ReactiveUiDispatcher>();
        game = Make<GameWindow>(root, "GameWindow");
        hint = Make<IucWindow>(root, "IucWindow");
        important = Make<ImportantEventsWindow>(root, "ImportantEventsWindow");
        shop = Make<ShopWindow>(root, "ShopWindow");
        crash = Make<ExceptionWindow>(root, "ExceptionWindow");
    }
    // The time scale is global rather than part of the fixture, so it goes back to 1 for whichever
    // test runs next.
    void TearDown() override {
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // Creates the window as a child of the root, initializes its UI and only then registers it, so
    // the dispatcher is handed a window that has been set up.
    template <class W>
    W* Make(GameObject* root, const std::string& name) {
        auto* w = GameObject::Create(name, root->transform())->AddComponent<W>();
        w->OnInitializeUI();
        dispatcher->RegisterWindow(w);
        return w;
    }
    // A fresh dispatcher on the same root, watching the same windows.
    void Renew() {
        // The root is read first because the dispatcher pointer is dead after DestroyImmediate.
        // The new component has none of the policies given to the old one, so a caller must run
        // Use again before enqueuing.
        GameObject* root = dispatcher->gameObject();
        Object::DestroyImmediate(dispatcher);
        dispatcher = root->AddComponent<ReactiveUiDispatcher>();
        for (Window* w : std::initializer_list<Window*>{game, hint, important, shop, crash})
            dispatcher->RegisterWindow(w);
    }
    // Changing the list alone is not enough: BuildPolicyCache has to follow. It is also the step
    // that logs bad policies, so a test that checks those messages must start its log capture
    // before calling this.
    void Use(std::vector<ReactiveUiPolicy> p) {
        dispatcher->policies = std::move(p);
        dispatcher->BuildPolicyCache();
    }
    // A card that opens `target` and records its name.
    ReactiveUiRequest Card(Kind kind, Window* target, const std::string& name,
                           std::function<bool()> relevant = {}) {
        // The name is captured by value because a queued card outlives this call. It is recorded
        // before the window is opened, so an entry in shown proves that the callback ran, not that
        // the window opened.
        return ReactiveUiRequest(
            kind, target,
            [this, target, name] {
                shown.push_back(name);
                target->Open();
            },
            std::move(relevant));
    }

    ReactiveUiDispatcher* dispatcher = nullptr;
    GameWindow* game = nullptr;
    IucWindow* hint = nullptr;
    ImportantEventsWindow* important = nullptr;
    ShopWindow* shop = nullptr;
    ExceptionWindow* crash = nullptr;
    std::vector<std::string> shown;
};

// What one card does at Enqueue, by its policy and the screen at that moment.
TEST_F(DispatcherTest, EachPolicyShowsQueuesOrDropsByTheScreenItFinds) {
    // The two shown flags are cumulative: a card shown inside Enqueue still counts at the end of
    // the frame. When neither is set, the pending count tells the outcomes apart, with 1 for a
    // card that waits and 0 for one that was dropped.
    struct Case {
        const char* name;
        ReactiveUiPolicy policy;
        bool gameOpen;
        bool slotTaken;
        bool shownInEnqueue;
        bool shownAtFrameEnd;
        size_t pendingAfterFrame;
    };
    const Case cases[] = {
        {"immediate shows inside Enqueue", Policy(Kind::LoadingAdvice, 1, Moment::Immediate), false,
         false, true, true, 0},
        {"slot free waits for the end of the frame",
         Policy(Kind::SkinUnlock, 1, Moment::WhenSlotFree), false, false, false, true, 0},
        {"game-window card waits for the game window",
         Policy(Kind::AuxiliaryIntro, 1, Moment::WhenGameWindowActive), false, false, false, false,
         1},
        {"game-window card shows over the game",
         Policy(Kind::AuxiliaryIntro, 1, Moment::WhenGameWindowActive), true, false, false, true,
         0},
        {"unsafe and cannot queue is dropped",
         Policy(Kind::AuxiliaryIntro, 1, Moment::WhenGameWindowActive, SameKind::KeepAll, false),
         false, false, false, false, 0},
        {"an occupied slot holds a card that may not interrupt",
         Policy(Kind::SkinUnlock, 1, Moment::WhenSlotFree), true, true, false, false, 1},
        {"an interrupting immediate card shows over a card window",
         Policy(Kind::Exception, 1, Moment::Immediate, SameKind::KeepAll, false, true), true, true,
         true, true, 0},
        {"an origin card of origin None never shows",
         Policy(Kind::AuxiliaryIntro, 1, Moment::WhenOriginWindowActive), true, false, false, false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use({c.policy});
        shown.clear();
        // The game opens before the important-events window, so in the cases that use both, the
        // card window is the later one and takes the slot.
        if (c.gameOpen) game->Open();
        if (c.slotTaken) important->Open();
        dispatcher->Enqueue(Card(c.policy.Kind(), hint, "card"));
        EXPECT_EQ(!shown.empty(), c.shownInEnqueue);
        Frames(1);
        EXPECT_EQ(!shown.empty(), c.shownAtFrameEnd);
        EXPECT_EQ(dispatcher->PendingCount(), c.pendingAfterFrame);
        // The windows survive from case to case while the dispatcher does not. They are closed
        // here, and Renew discards a card that is still pending, so that neither leaks into the
        // next row.
        hint->CloseWindow();
        important->CloseWindow();
        game->CloseWindow();
        Renew();
    }
}

TEST_F(DispatcherTest, WaitingCardsShowByPriorityThenEnqueueOrderAndStaleOnesAreDropped) {
    // The enqueue, drop-stale and complete lines checked below are informational and are written
    // only with this switch on.
    dispatcher->logInfo = true;
    Use({Policy(Kind::AuxiliaryIntro, 10, Moment::WhenGameWindowActive),
         Policy(Kind::AuxiliaryCottageFind, 10, Moment::WhenGameWindowActive),
         Policy(Kind::ImportantDeath, 20, Moment::WhenGameWindowActive),
         Policy(Kind::AuxiliaryPotentialWife, 30, Moment::WhenGameWindowActive)});
    // An open shop means the game window is not the active one, so all four cards have to queue.
    shop->Open();
    // The relevance callback holds a reference to this flag, so changing it after Enqueue changes
    // the answer given when the card's turn comes.
    bool wifeRelevant = true;
    LogCapture log;
    dispatcher->Enqueue(Card(Kind::AuxiliaryIntro, hint, "intro"));
    dispatcher->Enqueue(Card(Kind::AuxiliaryCottageFind, hint, "cottage"));
    dispatcher->Enqueue(Card(Kind::ImportantDeath, important, "death"));
    dispatcher->Enqueue(
        Card(Kind::AuxiliaryPotentialWife, hint, "wife", [&wifeRelevant] { return wifeRelevant; }));
    // Pending=1 shows that the count already includes the card being logged.
    EXPECT_TRUE(log.Contains(
        "[ReactiveUiDispatcher] enqueue: Kind=AuxiliaryIntro, Target=IucWindow, Origin=None, "
        "Priority=10, Pending=1."));
    Frames(2);
    EXPECT_TRUE(shown.empty()) << "nothing shows over the shop";
    wifeRelevant = false;
    // Opening the game shows a card directly, with no frame in between. The wife card has the
    // highest priority, 30, but is no longer relevant and is dropped, so death at 20 goes first.
    // Only one card shows, because its window then covers the game and the two cards at 10 keep
    // waiting.
    game->Open();
    EXPECT_EQ(shown, std::vector<std::string>{"death"});
    EXPECT_TRUE(
        log.Contains("[ReactiveUiDispatcher] drop-stale: Kind=AuxiliaryPotentialWife, "
                     "Target=IucWindow, Origin=None, Phase=queue."));
    EXPECT_TRUE(
        log.Contains("[ReactiveUiDispatcher] complete: Kind=ImportantDeath, "
                     "Target=ImportantEventsWindow, Origin=None."));
    // Each return to the game releases one more card. Intro and cottage share priority 10, so the
    // one enqueued first wins.
    important->OpenGameWindow();
    EXPECT_EQ(shown, (std::vector<std::string>{"death", "intro"}));
    game->Open();
    EXPECT_EQ(shown, (std::vector<std::string>{"death", "intro", "cottage"}));
    EXPECT_EQ(dispatcher->PendingCount(), 0u);
}

TEST_F(DispatcherTest, SameKindPoliciesKeepTheOldestOrTheNewestPendingCard) {
    dispatcher->logInfo = true;
    Use({Policy(Kind::AuxiliaryIntro, 5, Moment::WhenGameWindowActive, SameKind::IgnoreNew),
         Policy(Kind::SkinUnlock, 5, Moment::WhenGameWindowActive, SameKind::ReplacePending),
         Policy(Kind::ImportantSleep, 5, Moment::WhenGameWindowActive, SameKind::KeepAll)});
    LogCapture log;
    for (const char* n : {"intro1", "intro2"})
        dispatcher->Enqueue(Card(Kind::AuxiliaryIntro, hint, n));
    for (const char* n : {"skin1", "skin2", "skin3"})
        dispatcher->Enqueue(Card(Kind::SkinUnlock, shop, n));
    for (const char* n : {"sleep1", "sleep2"})
        dispatcher->Enqueue(Card(Kind::ImportantSleep, important, n));
    // Seven cards went in and four remain: one intro because the second was ignored, one skin
    // because each new one replaced the last, and both sleeps.
    EXPECT_EQ(dispatcher->PendingCount(), 4u);
    EXPECT_TRUE(log.Contains("Reason=same-kind-pending."));
    // Three skin cards cause two replacements, each removing the single card that was pending.
    EXPECT_EQ(log.Count("[ReactiveUiDispatcher] replace: Kind=SkinUnlock, Removed=1."), 2);
    // Each card closes back to the game, which lets the next one through.
    game->Open();
    // The first Open showed intro1. Three more show skin3, sleep1 and sleep2, and a fourth returns
    // to the game with the queue empty. The bound of 4 keeps a card that reappears from looping
    // forever.
    for (int i = 0; i < 4 && Window::OpenedWindow() != game; ++i)
        game->Open();
    EXPECT_EQ(shown, (std::vector<std::string>{"intro1", "skin3", "sleep1", "sleep2"}));
}

TEST_F(DispatcherTest, AnOpenCrashWindowHoldsTheSlotAndAShowThatCannotOpenIsReported) {
    Use({Policy(Kind::LoadingAdvice, 5, Moment::Immediate, SameKind::KeepAll, false, true),
         Policy(Kind::AuxiliaryIntro, 5, Moment::WhenSlotFree)});
    // The crash window is opened directly, without a card, and still counts as the current
    // reactive window.
    crash->OpenWindow();
    EXPECT_EQ(dispatcher->CurrentReactiveWindow(), crash);
    LogCapture log;
    // This policy is immediate and may interrupt, so the callback runs. The hint window does not
    // open while the crash window is up, and the dispatcher reports that as an error after the
    // callback returns.
    dispatcher->Enqueue(Card(Kind::LoadingAdvice, hint, "advice"));
    EXPECT_EQ(shown, std::vector<std::string>{"advice"});
    EXPECT_FALSE(hint->IsOpened());
    EXPECT_TRUE(
        log.Contains("[ReactiveUiDispatcher] show-failed: Kind=LoadingAdvice, Target=IucWindow, "
                     "Origin=None. Show did not open TargetWindow.",
                     LogType::Error));
    dispatcher->Enqueue(Card(Kind::AuxiliaryIntro, hint, "intro"));
    Frames(3);
    EXPECT_EQ(dispatcher->PendingCount(), 1u) << "a queued card waits behind the crash window";
}

TEST_F(DispatcherTest, AThrowingShowLeavesTheDispatcherUsable) {
    Use({Policy(Kind::Exception, 5, Moment::Immediate)});
    // The exception passes through Enqueue to the caller. The next card must still show within its
    // own Enqueue call, which would fail if the aborted show left the dispatcher believing it was
    // busy.
    EXPECT_THROW(dispatcher->Enqueue(ReactiveUiRequest(Kind::Exception, hint,
                                                       [] { throw std::runtime_error("boom"); })),
                 std::runtime_error);
    dispatcher->Enqueue(Card(Kind::Exception, hint, "after"));
    EXPECT_EQ(shown, std::vector<std::string>{"after"});
    // A missing target or show callback is refused by the request's constructor, so such a card
    // cannot reach the queue.
    EXPECT_THROW(ReactiveUiRequest(Kind::Exception, nullptr, [] {}), std::invalid_argument);
    EXPECT_THROW(ReactiveUiRequest(Kind::Exception, hint, nullptr), std::invalid_argument);
}

TEST_F(DispatcherTest, BadPoliciesAreLoggedAndLeftOutSoTheirKindNeverShows) {
    ReactiveUiPolicy badMoment = Policy(Kind::AuxiliaryIntro, 1, static_cast<Moment>(9));
    ReactiveUiPolicy badSameKind =
        Policy(Kind::SkinUnlock, 1, Moment::WhenSlotFree, static_cast<SameKind>(-1));
    ReactiveUiPolicy badKind = Policy(static_cast<Kind>(12), 1, Moment::WhenSlotFree);
    LogCapture log;
    // The capture above is already running because these messages are written while the cache is
    // built. ImportantBuild appears twice, with priorities 7 and 1, to show that the earlier entry
    // is kept.
    Use({badMoment, badSameKind, badKind, Policy(Kind::ImportantBuild, 7, Moment::Immediate),
         Policy(Kind::ImportantBuild, 1, Moment::WhenSlotFree),
         Policy(Kind::ImportantUpgrade, 1, Moment::WhenOriginWindowActive)});
    for (const char* line : {"[ReactiveUiDispatcher] invalid policy: SafeMoment=9.",
                             "[ReactiveUiDispatcher] invalid policy: SameKindPolicy=-1.",
                             "[ReactiveUiDispatcher] invalid policy: Kind=12.",
                             "[ReactiveUiDispatcher] duplicate policy: Kind=ImportantBuild.",
                             "[ReactiveUiDispatcher] missing policy: Kind=AuxiliaryIntro.",
                             "[ReactiveUiDispatcher] missing policy: Kind=SkinUnlock."})
        EXPECT_TRUE(log.Contains(line, LogType::Error)) << line;
    // This policy has valid values but waits for an origin window, so it earns a warning rather
    // than an error.
    EXPECT_TRUE(log.Contains("[ReactiveUiDispatcher] policy never shows: Kind=ImportantUpgrade",
                             LogType::Warning));
    ASSERT_NE(dispatcher->FindPolicy(Kind::ImportantBuild), nullptr);
    EXPECT_EQ(dispatcher->FindPolicy(Kind::ImportantBuild)->Priority(), 7) << "the first one wins";
    // The same missing-policy line was logged during the cache build. Without clearing it, the
    // final check would pass even if Enqueue logged nothing.
    log.Clear();
    game->Open();
    dispatcher->Enqueue(Card(Kind::AuxiliaryIntro, hint, "intro"));
    Frames(1);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(log.Contains("[ReactiveUiDispatcher] missing policy: Kind=AuxiliaryIntro.",
                             LogType::Error));
}

TEST_F(DispatcherTest, WithoutInfoLoggingOnlyErrorsAreWritten) {
    Use({Policy(Kind::AuxiliaryIntro, 1, Moment::WhenSlotFree)});
    // Capturing starts after Use, so messages from building the cache are not counted; only those
    // from enqueuing and showing the card are.
    LogCapture log;
    dispatcher->Enqueue(Card(Kind::AuxiliaryIntro, hint, "intro"));
    Frames(1);
    EXPECT_EQ(shown, std::vector<std::string>{"intro"});
    EXPECT_EQ(log.Count("[ReactiveUiDispatcher]"), 0);
}

class AuthoredDispatcherTest : public EngineTest {
  protected:
    // Components are registered before the test loads its scene.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterEveryComponent();
    }
};

TEST_F(AuthoredDispatcherTest, TheInterfaceRootRulesEveryKindAndWatchesItsWindows) {
    // Capturing begins before the scene loads, so a complaint about an authored policy during
    // loading would make the zero count below fail.
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    Frames(120);
    ASSERT_TRUE(MenuWindow::Instance() && MenuWindow::Instance()->IsOpened());
    ReactiveUiDispatcher* d = ReactiveUiDispatcher::Instance();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(log.Count("[ReactiveUiDispatcher]"), 0) << "every kind has one sound policy";
    for (Kind k : kAllReactiveUiKinds)
        EXPECT_NE(d->FindPolicy(k), nullptr) << EnumName(k);
    EXPECT_EQ(d->FindPolicy(Kind::Exception)->SafeMoment(), Moment::Immediate);
    EXPECT_EQ(d->FindPolicy(Kind::SkinUnlock)->SameKindPolicy(), SameKind::ReplacePending);
    EXPECT_EQ(d->FindPolicy(Kind::AuxiliaryCottageFind)->SameKindPolicy(), SameKind::IgnoreNew);
    // Only the order of the two priorities is fixed here, so the authored numbers can change as
    // long as death stays above intro.
    EXPECT_GT(d->FindPolicy(Kind::ImportantDeath)->Priority(),
              d->FindPolicy(Kind::AuxiliaryIntro)->Priority());
    // A game-window card waits through the menu and shows once the game window opens.
    std::vector<std::string> shown;
    GameWindow* gameWindow = GameWindow::Instance();
    ASSERT_NE(gameWindow, nullptr);
    d->Enqueue(ReactiveUiRequest(Kind::AuxiliaryIntro, gameWindow, [&] {
        shown.push_back("intro");
        gameWindow->Open();
    }));
    // The menu is still the open window, so two frames pass without the callback running and the
    // card stays queued.
    Frames(2);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(d->PendingCount(), 1u);
}

}  // namespace
