#include "game/ui/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/exception_panel.hpp"
#include "game/ui/menu_buttons.hpp"
#include "game/ui/ui_billboard.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/ui_button_sound.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/ui/windows.hpp"

namespace {
template <class W>
void RegisterWindow(const char* name) {
    eng::ComponentRegistry::Get().Register<W>(name).Custom(
        "PauseTimeWhileOpen", "bool", false, [](W& w, const eng::Json& j, std::string& err) {
            return eng::FieldTraits<bool>::Read(j, w.PauseTimeWhileOpen, err);
        });
}
}  // namespace

void RegisterUiComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<UIManager>("UIManager")
        .Field("fightAlphaMultiplier", &UIManager::fightAlphaMultiplier)
        .Field("buildReadyButton", &UIManager::buildReadyButton)
        .Field("npcUiInfoList", &UIManager::npcUiInfoList)
        .Field("itemUiInfoList", &UIManager::itemUiInfoList);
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
        .Field("blinkPeriods", &Tolmek::UI::Bar::blinkPeriods);
    r.Register<UIBootstrap>("UIBootstrap");
    r.Register<ExceptionPanel>("ExceptionPanel");
    r.Register<ExceptionExitButton>("ExceptionExitButton");
    r.Register<PlayButton>("PlayButton");
    r.Register<QuitButton>("QuitButton");
    r.Register<CloseWindowButton>("CloseWindowButton");
    r.Register<PauseButton>("PauseButton");
    r.Register<UIButtonSound>("UIButtonSound");
    r.Register<UI_Billboard>("UI_Billboard");
    RegisterWindow<ExceptionWindow>("ExceptionWindow");
    RegisterWindow<PreviewWindow>("PreviewWindow");
    RegisterWindow<GameWindow>("GameWindow");
    RegisterWindow<MenuWindow>("MenuWindow");
    RegisterWindow<SettingsWindow>("SettingsWindow");
    RegisterWindow<ShopWindow>("ShopWindow");
    RegisterWindow<IucWindow>("IucWindow");
    RegisterWindow<ImportantEventsWindow>("ImportantEventsWindow");
    RegisterWindow<MapWindow>("MapWindow");
}
