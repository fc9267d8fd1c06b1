/*
 * Ties the interface's component classes to the names and fields under which the component
 * registry knows them. RegisterUiComponents is the single entry point: it installs the label
 * writer and the scripted slider action, registers the components listed here, and then calls the
 * registration functions for the HUD and the cards. Two templates cover the window and choice
 * panel classes that share the same fields. The registry is reached through Get(), so the helpers
 * add to the same object without being handed it.
 */
#include "game/ui/register.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/window_locale.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/cross_promo.hpp"
#include "game/ui/exception_panel.hpp"
#include "game/ui/hud/hud_register.hpp"
#include "game/ui/hud_register.hpp"
#include "game/ui/main_menu.hpp"
#include "game/ui/menu_buttons.hpp"
#include "game/ui/reactive_ui_dispatcher.hpp"
#include "game/ui/register_cards.hpp"
#include "game/ui/settings_panels.hpp"
#include "game/ui/ui_billboard.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/ui_button_sound.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/ui/windows.hpp"

namespace {
constexpr const char* kBadSliderAction =
    "Input script: 'slider' needs a widget path and a numeric 'value'; skipped";
constexpr const char* kNoSlider = "Input script: no usable slider at ";

// Registers W with one hand-written reader in place of a member pointer. The reader passes the
// JSON value to FieldTraits<bool>, whose result and error text go back to the registry. W
// therefore needs an accessible PauseTimeWhileOpen that can bind to a bool.
template <class W>
void RegisterWindow(const char* name) {
    eng::ComponentRegistry::Get().Register<W>(name).Custom(
        "PauseTimeWhileOpen", "bool", false, [](W& w, const eng::Json& j, std::string& err) {
            return eng::FieldTraits<bool>::Read(j, w.PauseTimeWhileOpen, err);
        });
}

template <class P>
void RegisterChoicePanel(const char* name) {
    // When P inherits a member, &P::member has the base class's pointer type. The cast turns it
    // into a pointer to a member of P, matching the type being registered.
    eng::ComponentRegistry::Get()
        .Register<P>(name)
        .Field("pressedCol", static_cast<eng::Color P::*>(&P::pressedCol))
        .Field("unpressedCol", static_cast<eng::Color P::*>(&P::unpressedCol));
}

// {"frame": N, "slider": "path/to/slider", "value": 0.3}: moves the slider as a drag to that value
// would, so its panel hands the value to the setting.
void MoveSlider(const eng::Json& a) {
    const auto path = a.find("slider");
    const auto value = a.find("value");
    // The end checks must come before the type checks, since an end iterator may not be
    // dereferenced. A value given as the string "0.3" is refused just like a missing one.
    if (path == a.end() || !path->is_string() || value == a.end() || !value->is_number()) {
        eng::Log::Error(kBadSliderAction);
        return;
    }
    eng::GameObject* go = eng::ui::UiSystem::Find(path->get<std::string>());
    // A missing object, an object without a slider and a slider that is not interactable all end
    // in the same error, which names the path. A script therefore cannot move a control that the
    // player could not.
    auto* slider = go ? go->GetComponent<eng::ui::Slider>() : nullptr;
    if (!slider || !slider->IsInteractable()) {
        eng::Log::Error(std::string(kNoSlider) + path->get<std::string>());
        return;
    }
    // The number is passed on as given; no range is checked here.
    slider->SetValue(value->get<float>());
}

// The text of a label object: its own text, else the first below it (a button's label).
bool WriteLabel(eng::GameObject& go, const std::string& text) {
    auto* t = go.GetComponent<eng::ui::Text>();
    if (!t) t = go.GetComponentInChildren<eng::ui::Text>(true);
    // The result tells the caller whether a text was found. On false nothing was written.
    if (t) t->text = text;
    return t != nullptr;
}
}  // namespace

void RegisterUiComponents() {
    // WindowLocale receives the widget access as a function, so the choice of which text counts as
    // the label stays in WriteLabel.
    WindowLocale::SetLabelWriter(WriteLabel);
    eng::ScriptedInput::RegisterAction("slider", MoveSlider);
    auto& r = eng::ComponentRegistry::Get();
    // The string is the name the registry uses and the pointer says where the value goes. Renaming
    // a member leaves the registered name unchanged as long as the string is kept.
    r.Register<UIManager>("UIManager")
        .Field("fightAlphaMultiplier", &UIManager::fightAlphaMultiplier)
        .Field("buildReadyButton", &UIManager::buildReadyButton)
        .Field("npcUiInfoList", &UIManager::npcUiInfoList)
        .Field("itemUiInfoList", &UIManager::itemUiInfoList);
    // The leading underscores belong to the registered names too, so "_increaseSpeed" and
    // "increaseDelay" must be spelled exactly as they are here.
    r.Register<Tolmek::UI::Bar>("Bar")
        .Field("valueDisplay", &Tolmek::UI::Bar::valueDisplay)
        .Field("rounding", &Tolmek::UI::Bar::rounding)
        .Field("updateType", &Tolmek::UI::Bar::updateType)
        .Field("_increaseSpeed", &Tolmek::UI::Bar::_increaseSpeed)
        .Field("_useIncreaseCurve", &Tolmek::UI::Bar::_useIncreaseCurve)
        .Field("_increaseCurve", &Tolmek::UI::Bar::_increaseCurve)
        .Field("increaseDelay", &Tolmek::UI::Bar::increaseDelay)
        .Field("_decreaseSpeed", &Tolmek::UI::Bar::_decreaseSpeed)
        .Field("_useDecreaseCurve", &Tolmek::UI::Bar::_useDecreaseCurve)
        .Field("_decreaseCurve", &Tolmek::UI::Bar::_decreaseCurve)
        .Field("useBlink", &Tolmek::UI::Bar::useBlink)
        .Field("blinkThreshold", &Tolmek::UI::Bar::blinkThreshold)
        .Field("blinkTime", &Tolmek::UI::Bar::blinkTime)
        .Field("blinkColor", &Tolmek::UI::Bar::blinkColor)
        .Field("synchronizeBlink", &Tolmek::UI::Bar::synchronizeBlink)
        .Field("blinkPeriods", &Tolmek::UI::Bar::blinkPeriods)
        .Field("mainMask", &Tolmek::UI::Bar::mainMask)
        .Field("valueIcon", &Tolmek::UI::Bar::valueIcon)
        .Field("valueText", &Tolmek::UI::Bar::valueText)
        .Field("increaseMask", &Tolmek::UI::Bar::increaseMask)
        .Field("decreaseMask", &Tolmek::UI::Bar::decreaseMask)
        .Field("blinkImage", &Tolmek::UI::Bar::blinkImage)
        .Field("mainFill", &Tolmek::UI::Bar::mainFill);
    r.Register<UIBootstrap>("UIBootstrap")
        .Field("exceptionWindow", &UIBootstrap::exceptionWindow)
        .Field("exceptionPanel", &UIBootstrap::exceptionPanel)
        .Field("previewWindow", &UIBootstrap::previewWindow);
    // The dispatcher turns policies into its lookup map in Awake. A list changed after that has no
    // effect until BuildPolicyCache runs again.
    r.Register<ReactiveUiDispatcher>("ReactiveUiDispatcher")
        .Field("policies", &ReactiveUiDispatcher::policies)
        .Field("logInfo", &ReactiveUiDispatcher::logInfo);
    // Classes registered without Field calls, here and below, are known by name only and take no
    // values through this registration.
    r.Register<ExceptionPanel>("ExceptionPanel");
    r.Register<ExceptionExitButton>("ExceptionExitButton");
    r.Register<PlayButton>("PlayButton");
    r.Register<QuitButton>("QuitButton");
    r.Register<RewardedAdButton>("RewardedAdButton");
    r.Register<OpenMenuButton>("OpenMenuButton").Field("pauseGame", &OpenMenuButton::pauseGame);
    r.Register<CloseWindowButton>("CloseWindowButton");
    r.Register<MenuPanel>("MenuPanel");
    r.Register<SaveButton>("SaveButton");
    r.Register<AchievementsButton>("AchievementsButton");
    r.Register<LeaderboardButton>("LeaderboardButton");
    r.Register<SettingsButton>("SettingsButton");
    r.Register<SettingsBackButton>("SettingsBackButton");
    r.Register<VersionText>("VersionText");
    r.Register<CrossPromoController>("CrossPromoController")
        .Field("platform", &CrossPromoController::platform)
        .Field("crossPromoPanels", &CrossPromoController::crossPromoPanels);
    r.Register<OpenURLButton>("OpenURLButton").Field("url", &OpenURLButton::url);
    r.Register<RewardedAdPanel>("RewardedAdPanel");
    r.Register<AdCard>("AdCard");
    r.Register<PreviewScript>("PreviewScript");
    r.Register<FpsPanel>("FpsPanel");
    r.Register<GrassPanel>("GrassPanel");
    r.Register<UISizePanel>("UISizePanel");
    r.Register<VolumePanel>("VolumePanel");
    r.Register<MusicPanel>("MusicPanel");
    // Both panels carry the same two colours, so they share the helper; the template argument and
    // the string must name the same class.
    RegisterChoicePanel<JoystickTypePanel>("JoystickTypePanel");
    RegisterChoicePanel<LanguagePanel>("LanguagePanel");
    r.Register<PauseButton>("PauseButton");
    r.Register<UIButtonSound>("UIButtonSound");
    r.Register<UI_Billboard>("UI_Billboard");
    // A window that has fields besides PauseTimeWhileOpen cannot use this helper, because it
    // returns nothing to chain on. BuildingWindow is registered in RegisterCardComponents for that
    // reason.
    RegisterWindow<ExceptionWindow>("ExceptionWindow");
    RegisterWindow<PreviewWindow>("PreviewWindow");
    RegisterWindow<GameWindow>("GameWindow");
    RegisterWindow<MenuWindow>("MenuWindow");
    RegisterWindow<SettingsWindow>("SettingsWindow");
    RegisterWindow<ShopWindow>("ShopWindow");
    RegisterWindow<IucWindow>("IucWindow");
    RegisterWindow<ImportantEventsWindow>("ImportantEventsWindow");
    RegisterWindow<MapWindow>("MapWindow");
    // This call takes the registry as an argument; the next two take none, and
    // RegisterCardComponents fetches it through Get().
    RegisterHudStatusComponents(r);
    RegisterCardComponents();
    RegisterHudControls();
}
