/*
 * Registers the building window, card, shop and cheat components with the shared component
 * registry. It runs as one step of RegisterUiComponents and keeps no state of its own. Each entry
 * pairs a class with its registered name, and chained Field calls add the members that can be
 * given values.
 */
#include "game/ui/register_cards.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/ui/auxiliary_iuc_panel.hpp"
#include "game/ui/building_window.hpp"
#include "game/ui/cheats_panel.hpp"
#include "game/ui/iuc_panel.hpp"
#include "game/ui/shop_panel.hpp"

void RegisterCardComponents() {
    auto& r = eng::ComponentRegistry::Get();
    // Uses the same PauseTimeWhileOpen reader as the other windows, but written out so that the
    // window's own four fields can follow in the chain.
    r.Register<BuildingWindow>("BuildingWindow")
        .Custom("PauseTimeWhileOpen", "bool", false,
                [](BuildingWindow& w, const eng::Json& j, std::string& err) {
                    // Returns the reader's success flag and lets it fill err, so a value of the
                    // wrong type is reported through the registry.
                    return eng::FieldTraits<bool>::Read(j, w.PauseTimeWhileOpen, err);
                })
        .Field("buildingUpgradeUIs", &BuildingWindow::buildingUpgradeUIs)
        .Field("normConditionCol", &BuildingWindow::normConditionCol)
        .Field("badConditionCol", &BuildingWindow::badConditionCol)
        .Field("conditionsInfo", &BuildingWindow::conditionsInfo);
    r.Register<ConditionPanel>("ConditionPanel")
        .Field("fallbackIcon", &ConditionPanel::fallbackIcon);
    // The key is registered as a value on the component, so one class can serve several objects
    // with different keys.
    r.Register<BuildingWindowKey>("BuildingWindowKey").Field("key", &BuildingWindowKey::key);
    r.Register<IUCPanel>("IUCPanel");
    r.Register<AuxiliaryIUCPanel>("AuxiliaryIUCPanel")
        .Field("auxiliaryEvents", &AuxiliaryIUCPanel::auxiliaryEvents)
        .Field("lvlCottageFind", &AuxiliaryIUCPanel::lvlCottageFind);
    r.Register<ShopPanel>("ShopPanel").Field("shopPages", &ShopPanel::shopPages);
    r.Register<ShopButton>("ShopButton");
    r.Register<CheatsPanel>("CheatsPanel");
    r.Register<DevModeSwitcher>("DevModeSwitcher");
    r.Register<FullRestoreCheat>("FullRestoreCheat");
    r.Register<FlashCheat>("FlashCheat");
    // The amount is a field, not a constant, so buttons of this class can differ in what they
    // grant.
    r.Register<GetExpButton>("GetExpButton").Field("expAmount", &GetExpButton::expAmount);
    r.Register<GetResourceButton>("GetResourceButton")
        .Field("foodCount", &GetResourceButton::foodCount)
        .Field("resources", &GetResourceButton::resources);
    // The entries below, apart from ShowAdCheat with its placement, expose no fields.
    r.Register<ProgressFamilyButton>("ProgressFamilyButton");
    r.Register<ResetSkinsCheat>("ResetSkinsCheat");
    r.Register<SleepTimerToZeroCheat>("SleepTimerToZeroCheat");
    r.Register<ShowAdCheat>("ShowAdCheat").Field("adPlacement", &ShowAdCheat::adPlacement);
    r.Register<SaveToCloudCheat>("SaveToCloudCheat");
    r.Register<CloudSaveTimerToZeroCheat>("CloudSaveTimerToZeroCheat");
    r.Register<ClearSaveCheat>("ClearSaveCheat");
    r.Register<ClearCloudSaveCheat>("ClearCloudSaveCheat");
    r.Register<ShareSaveFilesCheat>("ShareSaveFilesCheat");
    r.Register<CheatsPanelToggle>("CheatsPanelToggle");
    r.Register<LogOpenButton>("LogOpenButton");
    r.Register<LogCloseButton>("LogCloseButton");
}
