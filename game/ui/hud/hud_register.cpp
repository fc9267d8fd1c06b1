/*
 * Enters the game screen's components in the engine's registry, tying each class to a string name
 * and selected members to field names. RegisterHudControls fetches the registry once and hands it
 * to three functions: one for the action slot, one for movement and carrying, one for status
 * displays. The strings stand apart from the C++ identifiers, so renaming a class or member does
 * not rename its entry, and changing a string affects whatever looks it up. Members that hold
 * running state are left out of the field lists and start from their class defaults.
 */
#include "game/ui/hud/hud_register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/ui/hud/action_buttons.hpp"
#include "game/ui/hud/carry_buttons.hpp"
#include "game/ui/hud/exp_action_bar.hpp"
#include "game/ui/hud/family_panels.hpp"
#include "game/ui/hud/game_window_controls.hpp"
#include "game/ui/hud/hud_state.hpp"
#include "game/ui/hud/joystick.hpp"
#include "game/ui/hud/picked_items.hpp"
#include "game/ui/hud/status_bars.hpp"
#include "game/ui/hud/xor_buttons.hpp"

namespace {
// Groups the action slot's buttons with GameWindowControls, which holds references to five of
// them.
void RegisterSlot(eng::ComponentRegistry& r) {
    r.Register<XORButtonsController>("XORButtonsController");
    r.Register<EatButton>("EatButton");
    r.Register<DrinkButton>("DrinkButton");
    // A Field call applies to the component at the head of its chain, so a line moved under
    // another Register has to name a member of that class.
    r.Register<AttackButton>("AttackButton")
        .Field("attackWhilePressed", &AttackButton::attackWhilePressed);
    r.Register<BuildButton>("BuildButton");
    r.Register<GetWifeButton>("GetWifeButton");
    r.Register<HomeButton>("HomeButton")
        .Field("tpInSprite", &HomeButton::tpInSprite)
        .Field("tpOutSprite", &HomeButton::tpOutSprite)
        .Field("buttonImg", &HomeButton::buttonImg);
    r.Register<LocationChangeButton>("LocationChangeButton")
        .Field("buttonImg", &LocationChangeButton::buttonImg)
        .Field("forestSprite", &LocationChangeButton::forestSprite)
        .Field("houseSprite", &LocationChangeButton::houseSprite);
    r.Register<SleepButton>("SleepButton");
    // GameWindowControls does not search for these nine objects itself. It tests each for null, so
    // one left unset drops just its own part: without `homeButton`, teleports are still counted
    // but the home condition reads false.
    r.Register<GameWindowControls>("GameWindowControls")
        .Field("mainButtonHelpArrow", &GameWindowControls::mainButtonHelpArrow)
        .Field("mainButtonsController", &GameWindowControls::mainButtonsController)
        .Field("homeButton", &GameWindowControls::homeButton)
        .Field("locationChangeButton", &GameWindowControls::locationChangeButton)
        .Field("getWifeButton", &GameWindowControls::getWifeButton)
        .Field("sleepButton", &GameWindowControls::sleepButton)
        .Field("buildButton", &GameWindowControls::buildButton)
        .Field("fpsPanel", &GameWindowControls::fpsPanel)
        .Field("totalPlayTimePanel", &GameWindowControls::totalPlayTimePanel);
}

// Besides the joystick and the jump button, this group takes the carrying, family and gnawing
// buttons and the picked items.
void RegisterMovement(eng::ComponentRegistry& r) {
    r.Register<JoystickScript>("JoystickScript")
        .Field("PointerTransform", &JoystickScript::PointerTransform)
        .Field("precious", &JoystickScript::precious)
        .Field("multiplier", &JoystickScript::multiplier);
    r.Register<JoystickPanel>("JoystickPanel")
        .Field("fixedJoystick", &JoystickPanel::fixedJoystick)
        .Field("mobileJoystick", &JoystickPanel::mobileJoystick)
        .Field("joystickRect", &JoystickPanel::joystickRect)
        .Field("joystickBackground", &JoystickPanel::joystickBackground)
        .Field("joystickPointer", &JoystickPanel::joystickPointer)
        .Field("disabledCol", &JoystickPanel::disabledCol)
        .Field("enabledCol", &JoystickPanel::enabledCol);
    r.Register<JumpButton>("JumpButton").Field("jumpCountText", &JumpButton::jumpCountText);
    // `isCommandExecuting` is public too but has no field here, as it is running state that starts
    // as false.
    r.Register<PickDropButton>("PickDropButton")
        .Field("button", &PickDropButton::button)
        .Field("itemsCountPanel", &PickDropButton::itemsCountPanel);
    r.Register<CancelButton>("CancelButton").Field("button", &CancelButton::button);
    // The family and gnawing buttons need no fields: their base SpecialButton declares no widget
    // reference and works with its first child, so the order of children in the layout matters
    // instead.
    r.Register<FamilyEatButton>("FamilyEatButton");
    r.Register<FamilyRuinButton>("FamilyRuinButton");
    r.Register<PickedItemsPanel>("PickedItemsPanel")
        .Field("itemLayout", &PickedItemsPanel::itemLayout);
    r.Register<PickedItemButton>("PickedItemButton")
        .Field("button", &PickedItemButton::button)
        .Field("icon", &PickedItemButton::icon)
        .Field("foodBack", &PickedItemButton::foodBack)
        .Field("playerItemBack", &PickedItemButton::playerItemBack)
        .Field("defaultIconSprite", &PickedItemButton::defaultIconSprite);
    r.Register<RuinButton>("RuinButton");
    // This component has no action, but its name still has to lead to the class that hides it at
    // initialisation.
    r.Register<SummonFamilyButton>("SummonFamilyButton");
}

void RegisterStatus(eng::ComponentRegistry& r) {
    r.Register<HealthBar>("HealthBar");
    r.Register<SatietyBar>("SatietyBar");
    r.Register<CheerfulBar>("CheerfulBar")
        .Field("damageBuffText", &CheerfulBar::damageBuffText)
        .Field("damagePanelGo", &CheerfulBar::damagePanelGo);
    r.Register<ThirstPanel>("ThirstPanel").Field("satietyFallIcon", &ThirstPanel::satietyFallIcon);
    r.Register<LvlIcon>("LvlIcon").Field("lvlText", &LvlIcon::lvlText);
    r.Register<CombatIcon>("CombatIcon");
    r.Register<MapHeartIcon>("MapHeartIcon");
    r.Register<DamagedFrame>("DamagedFrame")
        .Field("peakAlpha", &DamagedFrame::peakAlpha)
        .Field("flashSeconds", &DamagedFrame::flashSeconds);
    r.Register<FrameRateText>("FrameRateText").Field("text", &FrameRateText::text);
    r.Register<TotalPlayTimePanel>("TotalPlayTimePanel")
        .Field("timeText", &TotalPlayTimePanel::timeText);
    // The satiety and thirst bars serve here as colour sources; if one is unset, its action is
    // drawn in `fallbackActionFillColor`. `pendingLevelUps` is left out because it counts sweeps
    // still to be played.
    r.Register<ExpAndActionBar>("ExpAndActionBar")
        .Field("fallbackActionFillColor", &ExpAndActionBar::fallbackActionFillColor)
        .Field("actionBar", &ExpAndActionBar::actionBar)
        .Field("xpBar", &ExpAndActionBar::xpBar)
        .Field("satietyBar", &ExpAndActionBar::satietyBar)
        .Field("thirstBar", &ExpAndActionBar::thirstBar);
    // `isSubscribed` is public but must not become a field: if it started as true, Subscribe would
    // return at once and the panel would not hear the family.
    r.Register<GrowChildPanel>("GrowChildPanel")
        .Field("bar", &GrowChildPanel::bar)
        .Field("progressText", &GrowChildPanel::progressText);
    // `curDamageBonusPerc` is left out for a similar reason. It remembers the last percentage
    // handled, and a preset equal to the current one would keep the text from being written.
    r.Register<FamilySatietyPanel>("FamilySatietyPanel")
        .Field("bar", &FamilySatietyPanel::bar)
        .Field("attackPowerPerText", &FamilySatietyPanel::attackPowerPerText)
        .Field("damagePanelGo", &FamilySatietyPanel::damagePanelGo);
    r.Register<HudState>("HudState");
}
}  // namespace

// This has to run before anything looks these names up. The three groups register different names,
// so none relies on another having run first.
void RegisterHudControls() {
    auto& r = eng::ComponentRegistry::Get();
    RegisterSlot(r);
    RegisterMovement(r);
    RegisterStatus(r);
}
