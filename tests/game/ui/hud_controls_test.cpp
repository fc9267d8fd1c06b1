#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_damage_taker.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/hole_info_panels_state.hpp"
#include "game/ui/hud/action_buttons.hpp"
#include "game/ui/hud/carry_buttons.hpp"
#include "game/ui/hud/exp_action_bar.hpp"
#include "game/ui/hud/family_panels.hpp"
#include "game/ui/hud/game_window_controls.hpp"
#include "game/ui/hud/joystick.hpp"
#include "game/ui/hud/status_bars.hpp"
#include "game/ui/hud/xor_buttons.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

using namespace eng;
using Hub = Tolmek::Input;

namespace {

// A slot button whose show condition the test sets.
class FlagButton : public XORButton {
  public:
    bool wants = false;
    bool NeedToBeEnabled() const override { return wants; }
};

class HudControlsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Managers::ResolveManagers(testing_support::BuildManagersObject());
        Hub::horAxis = Hub::vertAxis = 0;
        Hub::isAttackPressed = false;
    }
    void TearDown() override {
        Managers::ClearRegistrations();
        Hub::horAxis = Hub::vertAxis = 0;
        Hub::isAttackPressed = false;
        EngineTest::TearDown();
    }
    // A group of buttons under one object, in the given sibling order; every button has a dimming
    // canvas group, as the authored slot's buttons do.
    template <class B = FlagButton>
    B* AddButton(GameObject* group, const std::string& name) {
        GameObject* go = GameObject::Create(name, group->transform());
        go->AddComponent<ui::Button>();
        go->AddComponent<ui::CanvasGroup>();
        return go->AddComponent<B>();
    }
    // A joystick of 200 x 200 canvas units centred at (640, 360), with a knob.
    JoystickScript* MakeJoystick(float size = 200) {
        GameObject* go = GameObject::Create("Joystick");
        auto* rt = go->AddComponent<ui::RectTransform>();
        rt->SetRect({640 - size / 2, 360 - size / 2, size, size});
        auto* js = go->AddComponent<JoystickScript>();
        GameObject* knob = GameObject::Create("Knob", go->transform());
        js->PointerTransform = knob->AddComponent<ui::RectTransform>();
        return js;
    }
    static ui::PointerEventData At(float x, float y) { return {{x, y}, {0, 0}, 0}; }
};

// The slot shows the first button in sibling order whose condition holds, and nothing when none
// does; a button that is not interactable has its dimming canvas group on and lets taps through.
TEST_F(HudControlsTest, TheSlotShowsTheFirstWantingButtonInSiblingOrder) {
    GameObject* groupObj = GameObject::Create("Slot");
    auto* group = groupObj->AddComponent<XORButtonsController>();
    std::vector<FlagButton*> b;
    for (const char* name : {"A", "B", "C", "D"})
        b.push_back(AddButton(groupObj, name));
    b[3]->transform()->SetAsFirstSibling();  // D now comes first
    int raised = 0;
    Connection c = group->ButtonsStateChanged.Connect([&](XORButtonsController&) { ++raised; });
    group->OnInitializeUI();
    ASSERT_EQ(group->XorButtons.size(), 4u);
    EXPECT_EQ(group->XorButtons[0], b[3]);

    struct Case {
        std::vector<bool> wants;  // A, B, C, D
        const char* shown;        // "" for none
    };
    const Case cases[] = {
        {{false, false, false, false}, ""},
        {{false, true, true, false}, "B"},
        {{true, true, true, true}, "D"},
        {{false, false, true, false}, "C"},
    };
    for (const Case& cs : cases) {
        for (size_t i = 0; i < b.size(); ++i)
            b[i]->wants = cs.wants[i];
        const int before = raised;
        b[0]->UpdateActiveState();
        EXPECT_EQ(raised, before + 1);
        const std::string shown = group->Shown() ? group->Shown()->gameObject()->GetName() : "";
        EXPECT_EQ(shown, cs.shown);
        for (FlagButton* x : b)
            EXPECT_EQ(x->gameObject()->activeSelf(), x->gameObject()->GetName() == cs.shown);
    }

    b[2]->SetInteractable(false);
    auto* dim = b[2]->GetComponent<ui::CanvasGroup>();
    EXPECT_TRUE(dim->enabled());
    EXPECT_FALSE(dim->blocksRaycasts);
    EXPECT_FALSE(b[2]->GetComponent<ui::Button>()->interactable);
    EXPECT_FALSE(b[2]->IsEnabled());
    b[2]->SetInteractable(true);
    EXPECT_FALSE(dim->enabled());
    EXPECT_TRUE(b[2]->IsEnabled());
}

// With nothing else wanting the slot, the attack button takes it; held down it keeps the attack
// flag set frame after frame, and release, hiding or a resume from pause clear it.
TEST_F(HudControlsTest, AHeldAttackKeepsTheFlagUntilReleasedHiddenOrResumed) {
    GameObject* groupObj = GameObject::Create("Slot");
    auto* group = groupObj->AddComponent<XORButtonsController>();
    FlagButton* other = AddButton(groupObj, "Other");
    GameObject* attackObj = GameObject::Create("Attack", groupObj->transform());
    auto* attack = attackObj->AddComponent<AttackButton>();
    group->OnInitializeUI();
    EXPECT_EQ(group->Shown(), attack) << "no other button wants the slot";

    attack->OnPointerDown(At(0, 0));
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        EXPECT_TRUE(Hub::isAttackPressed) << "frame " << i;
    }
    attack->OnPointerUp(At(0, 0));
    Frames(1);
    EXPECT_FALSE(Hub::isAttackPressed) << "released";

    attack->OnPointerDown(At(0, 0));
    Frames(1);
    other->wants = true;
    other->UpdateActiveState();
    EXPECT_EQ(group->Shown(), other);
    EXPECT_FALSE(Hub::isAttackPressed) << "hidden at once";
    EXPECT_FALSE(attack->buttonPressed);

    other->wants = false;
    other->UpdateActiveState();
    attack->OnPointerDown(At(0, 0));
    attack->OnApplicationPause(true);
    EXPECT_TRUE(Hub::isAttackPressed) << "pausing alone keeps the press";
    attack->OnApplicationPause(false);
    EXPECT_FALSE(Hub::isAttackPressed);
    EXPECT_FALSE(attack->buttonPressed);

    attack->attackWhilePressed = false;
    attack->OnPointerDown(At(0, 0));
    EXPECT_TRUE(Hub::isAttackPressed);
    Frames(1);
    EXPECT_FALSE(Hub::isAttackPressed) << "without attackWhilePressed a press lasts one frame";
}

// A press far right puts the knob on the rim (1, 0); drags of 0.2 units or less leave the axes;
// release zeroes both at once; a rectangle of no size gives 0 axes and one content error.
TEST_F(HudControlsTest, TheJoystickWritesTheAxesAndIgnoresTinyDrags) {
    JoystickScript* js = MakeJoystick();
    js->PointerDown(At(1500, 360));
    EXPECT_FLOAT_EQ(Hub::horAxis, 1);
    EXPECT_FLOAT_EQ(Hub::vertAxis, 0);
    EXPECT_FLOAT_EQ(js->PointerTransform->anchoredPosition.x, 100);

    js->OnDrag(At(640 + 50, 360 + 20));
    EXPECT_FLOAT_EQ(Hub::horAxis, 0.5f);
    EXPECT_NEAR(Hub::vertAxis, 0.23f, 1e-5f);
    js->OnDrag(At(640 + 50.15f, 360 + 20.15f));
    EXPECT_FLOAT_EQ(Hub::horAxis, 0.5f) << "a drag of 0.2 units is ignored";
    EXPECT_NEAR(js->PointerTransform->anchoredPosition.x, 50.15f, 1e-3f) << "the knob still moves";
    js->OnDrag(At(640 + 50.5f, 360 + 20));
    EXPECT_FLOAT_EQ(Hub::horAxis, 0.505f);

    js->PointerUp(At(640, 360));
    EXPECT_EQ(Hub::horAxis, 0);
    EXPECT_EQ(Hub::vertAxis, 0);
    EXPECT_FALSE(js->isReadyToDrag);
    js->OnDrag(At(700, 400));
    EXPECT_EQ(Hub::horAxis, 0) << "no drag without a press";

    JoystickScript* flat = MakeJoystick(0);
    LogCapture log;
    flat->PointerDown(At(700, 400));
    flat->OnDrag(At(720, 420));
    EXPECT_EQ(Hub::horAxis, 0);
    EXPECT_EQ(Hub::vertAxis, 0);
    EXPECT_EQ(log.Count(JoystickScript::kNoRadius), 1);
}

// One gain worth two levels sweeps the bar to full twice and then settles on the new progress;
// a cheat's gain jumps straight there.
TEST_F(HudControlsTest, TheExperienceBarSweepsOncePerLevelGained) {
    GameObject* go = GameObject::Create("Progress");
    GameObject* xpObj = GameObject::Create("Experience", go->transform());
    auto* xp = xpObj->AddComponent<Tolmek::UI::Bar>();
    GameObject* mask = GameObject::Create("Mask", xpObj->transform());
    xp->mainMask = mask->AddComponent<ui::Image>();
    GameObject* rise = GameObject::Create("Rise", xpObj->transform());
    xp->increaseMask = rise->AddComponent<ui::Image>();
    GameObject::Create("Fill", rise->transform())->AddComponent<ui::Image>();
    xp->increaseDelay = 0.1f;
    xp->_increaseSpeed = 4;
    auto* panel = go->AddComponent<ExpAndActionBar>();
    panel->xpBar = xp;
    PlayerManager* pm = Managers::player();
    pm->levelingData = {1, 50, 100};
    panel->OnInitializeUI();
    EXPECT_FLOAT_EQ(xp->CurValue, 0.5f);

    pm->levelingData = {3, 25, 100};
    pm->RaiseLeveledUp(1, 3, ExperienceSource::General);
    pm->RaiseXpGained(275, ExperienceSource::General);
    EXPECT_EQ(panel->pendingLevelUps, 2);
    int sweeps = 0;
    float last = xp->CurValue;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        if (xp->CurValue < last - 0.5f) ++sweeps;  // (nearly) full, then back to empty
        last = xp->CurValue;
    }
    EXPECT_EQ(sweeps, 2);
    EXPECT_EQ(panel->pendingLevelUps, 0);
    EXPECT_FLOAT_EQ(xp->TargetValue, 0.25f);
    EXPECT_FLOAT_EQ(xp->CurValue, 0.25f);

    pm->levelingData = {5, 80, 100};
    pm->RaiseLeveledUp(3, 5, ExperienceSource::Cheat);
    pm->RaiseXpGained(300, ExperienceSource::Cheat);
    EXPECT_EQ(panel->pendingLevelUps, 0);
    EXPECT_FLOAT_EQ(xp->CurValue, 0.8f) << "a cheat jumps";
}

// The play time is written only when its whole seconds change, so a frame where nothing changed
// builds no text.
TEST_F(HudControlsTest, ThePlayTimeTextIsRewrittenOnlyWhenTheSecondsChange) {
    GameObject* go = GameObject::Create("PlayTime");
    auto* text = go->AddComponent<ui::Text>();
    auto* panel = go->AddComponent<TotalPlayTimePanel>();
    panel->timeText = text;
    ServiceManager* service = Managers::service();
    service->totalPlayTimeSeconds = 3725.9;
    Frames(1);
    EXPECT_EQ(text->text, "01:02:05");
    text->text = "untouched";
    service->totalPlayTimeSeconds = 3725.95;
    Frames(3);
    EXPECT_EQ(text->text, "untouched");
    service->totalPlayTimeSeconds = 360000;
    Frames(1);
    EXPECT_EQ(text->text, "100:00:00");
}

// The help arrow: counters that have reached their marks hide it whatever buttons show; saved
// counters below 0 or absurdly high are read as 0 or the limit, with an error, and never wrap.
TEST_F(HudControlsTest, TheHelpArrowFollowsTheTutorialCountersReadSafely) {
    GameObject* root = GameObject::Create("Hud");
    GameObject* slot = GameObject::Create("Slot", root->transform());
    auto* home = AddButton<HomeButton>(slot, "Home");
    auto* scene = AddButton<LocationChangeButton>(slot, "Scene");
    auto* sleep = AddButton<SleepButton>(slot, "Sleep");
    auto* build = AddButton<BuildButton>(slot, "Build");
    GameObject* arrow = GameObject::Create("Arrow", root->transform());
    auto* controls = root->AddComponent<GameWindowControls>();
    controls->mainButtonHelpArrow = arrow;
    controls->homeButton = home;
    controls->locationChangeButton = scene;
    controls->sleepButton = sleep;
    controls->buildButton = build;
    ServiceManager* s = Managers::service();

    struct Case {
        int32_t home, scene;
        bool slept;
        int32_t build;
        bool arrow;
    };
    const Case cases[] = {
        {2, 1, true, 1, false},  // every mark reached: hidden with all four shown
        {1, 1, true, 1, true},  {2, 0, true, 1, true},
        {2, 1, false, 1, true}, {2, 1, true, 0, true},
    };
    for (const Case& c : cases) {
        s->curHomeTransitionsCount = c.home;
        s->curSceneTransitionsCount = c.scene;
        s->hasSleepButtonBeenPressed = c.slept;
        s->curBuildCount = c.build;
        controls->UpdateHelpArrow();
        EXPECT_EQ(arrow->activeSelf(), c.arrow) << c.home << c.scene << c.slept << c.build;
    }

    s->curHomeTransitionsCount = -7;
    s->curSceneTransitionsCount = 2147483647;
    s->curBuildCount = 3;
    LogCapture log;
    controls->OnInitializeUI();
    EXPECT_EQ(s->curHomeTransitionsCount, 0);
    EXPECT_EQ(s->curSceneTransitionsCount, GameWindowControls::kCountLimit);
    EXPECT_EQ(s->curBuildCount, 3);
    EXPECT_EQ(log.Count(GameWindowControls::kBadCounter), 2);
    EXPECT_TRUE(log.Contains("curHomeTransitionsCount -7 is out of 0..1000000; it is read as 0",
                             LogType::Error));
    EXPECT_TRUE(arrow->activeSelf()) << "no teleport counted yet";
}

// Each hit restarts the red flash at its peak; it fades out over its seconds of game time, and the
// window's closing stops it at once.
TEST_F(HudControlsTest, TheDamageFlashRestartsOnEveryHitAndStopsWithItsWindow) {
    GameObject* player = GameObject::Create("Player");
    auto* taker = player->AddComponent<PlayerDamageTaker>();
    PlayerComponentCache::Initialize(player);
    GameObject* frameObj = GameObject::Create("Frame");
    auto* image = frameObj->AddComponent<ui::Image>();
    image->color.a = 0;
    auto* frame = frameObj->AddComponent<DamagedFrame>();
    frame->flashSeconds = 0.5f;
    frame->OnInitializeUI();
    Frames(1);
    taker->TakeDamage(nullptr, 1, true);
    EXPECT_FLOAT_EQ(image->color.a, frame->peakAlpha);
    Frames(15);
    EXPECT_NEAR(image->color.a, frame->peakAlpha / 2, 0.03f) << "half way after a quarter second";
    taker->TakeDamage(nullptr, 1, true);
    EXPECT_FLOAT_EQ(image->color.a, frame->peakAlpha) << "a new hit restarts the flash";
    Frames(31);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_FALSE(frame->IsPlaying());
    taker->TakeDamage(nullptr, 1, true);
    frame->WindowChangeState(false);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_FALSE(frame->IsPlaying());
    PlayerComponentCache::Clear();
}

// Both family panels step aside while a hole information panel shows and come back when it goes;
// the growth panel, its window closed, no longer follows the family.
TEST_F(HudControlsTest, TheFamilyPanelsShowGrowthAndMalusAndStepAsideForHolePanels) {
    FamilyManager* fm = Managers::family();
    fm->haveWife = true;
    fm->wifeMaxSatietyPerc = 50;
    fm->children.push_back({});
    fm->children.back().curStage = 1;
    fm->children.back().xpPerc = 63.5f;
    fm->curFamilySatiety = fm->MaxFamilySatiety() * 0.4f;
    ASSERT_GT(fm->MaxFamilySatiety(), 0);

    GameObject* growObj = GameObject::Create("Grow");
    auto* grow = growObj->AddComponent<GrowChildPanel>();
    grow->progressText = GameObject::Create("Text", growObj->transform())->AddComponent<ui::Text>();
    GameObject* famObj = GameObject::Create("Family");
    auto* family = famObj->AddComponent<FamilySatietyPanel>();
    family->attackPowerPerText =
        GameObject::Create("Text", famObj->transform())->AddComponent<ui::Text>();
    family->damagePanelGo = GameObject::Create("Malus", famObj->transform());
    grow->WindowChangeState(true);
    family->OnInitializeUI();
    EXPECT_TRUE(growObj->activeSelf());
    EXPECT_EQ(grow->progressText->text, "64%") << "63.5 rounds half to even";
    EXPECT_TRUE(famObj->activeSelf());
    EXPECT_TRUE(family->damagePanelGo->activeSelf());
    EXPECT_EQ(family->attackPowerPerText->text, "-25%") << "40 % of the family satiety";

    int nestPanel = 0;
    HoleInfoPanelsState::SetShown(&nestPanel, true);
    EXPECT_FALSE(growObj->activeSelf());
    EXPECT_FALSE(famObj->activeSelf());
    fm->children.back().xpPerc = 62.5f;
    HoleInfoPanelsState::SetShown(&nestPanel, false);
    EXPECT_TRUE(growObj->activeSelf());
    EXPECT_EQ(grow->progressText->text, "62%");
    EXPECT_TRUE(famObj->activeSelf());

    grow->WindowChangeState(false);
    HoleInfoPanelsState::SetShown(&nestPanel, true);
    EXPECT_TRUE(growObj->activeSelf()) << "a closed window's growth panel does not follow";
    EXPECT_FALSE(famObj->activeSelf());
    HoleInfoPanelsState::SetShown(&nestPanel, false);

    fm->haveWife = false;
    fm->children.clear();
    family->UpdatePanel(false);
    EXPECT_FALSE(famObj->activeSelf()) << "no spouse and no child";
}

// The map heart shows exactly while a spouse can be taken: from the spouse level on, until the
// current player takes one. Each spawn moves it to the new player's spouse keeper; a player
// without one is logged and leaves the heart unbound.
TEST_F(HudControlsTest, TheMapHeartShowsWhileASpouseCanBeTaken) {
    PlayerManager* pm = Managers::player();
    FamilyManager* fm = Managers::family();
    fm->levelForWife = 10;
    pm->levelingData = {9, 0, 100};
    const auto spawn = [pm](GameObject* player) {
        PlayerComponentCache::Initialize(player);
        pm->PlayerSpawned.Emit(player);
    };
    GameObject* first = GameObject::Create("Player");
    auto* firstKeeper = first->AddComponent<PlayerWifeKeeper>();
    PlayerComponentCache::Initialize(first);
    GameObject* heartObj = GameObject::Create("Heart");
    heartObj->AddComponent<MapHeartIcon>()->OnInitializeUI();
    EXPECT_FALSE(heartObj->activeSelf()) << "below the spouse level";
    pm->levelingData = {10, 0, 100};
    pm->RaiseLeveledUp(9, 10, ExperienceSource::General);
    EXPECT_TRUE(heartObj->activeSelf()) << "the level-up to the spouse level";

    GameObject* second = GameObject::Create("Player2");
    auto* secondKeeper = second->AddComponent<PlayerWifeKeeper>();
    spawn(second);
    fm->haveWife = true;
    firstKeeper->GetWifeEvent.Emit();
    EXPECT_TRUE(heartObj->activeSelf()) << "the previous player's keeper no longer counts";
    secondKeeper->GetWifeEvent.Emit();
    EXPECT_FALSE(heartObj->activeSelf()) << "the spouse is taken";

    fm->haveWife = false;
    LogCapture log;
    spawn(GameObject::Create("Keeperless"));
    EXPECT_TRUE(log.Contains("Null ref: MapHeartIcon", LogType::Error));
    EXPECT_TRUE(heartObj->activeSelf()) << "still evaluated at the spawn";
    PlayerComponentCache::Clear();
}

// The summon-family button of the layout hides itself when the interface initialises.
TEST_F(HudControlsTest, TheSummonFamilyButtonHidesAtInitialisation) {
    GameObject* go = GameObject::Create("Summon");
    go->AddComponent<SummonFamilyButton>()->OnInitializeUI();
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
