/*
 * Shows what the next level of a construction site, or the repair of a nest, requires, and passes
 * the player's decision on. BuildingWindowKey or another caller picks an Open method, which stores
 * the mode and sites, fills the buttons, description and condition rows from them, and opens the
 * window last. The buttons just raise flags in Tolmek::Input; when a builder reports the work
 * done, its event brings back the game window. BindPlayer connects those builders and has to run
 * for each spawned player.
 */
#include "game/ui/building_window.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_manager.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/card_widgets.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/ui/windows.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/player_hole_builder.hpp"
#include "game/world/player_nest_builder.hpp"
#include "game/world/repair_site.hpp"

namespace {
// Null when the condition is not about an item, when no UI manager is registered, or when the
// lookup finds nothing; callers then use authored data.
const UIManager::ItemUiInfo* RegistryItem(BuildConditionType type) {
    const ItemType item = BuildConditionTypeExt::ToItemType(type);
    if (item == ItemType::None || !UIManager::IsRegistered()) return nullptr;
    return UIManager::Instance()->FindItemUiInfo(item);
}

const char* ModeName(BuildingWindow::WindowMode m) {
    switch (m) {
        case BuildingWindow::WindowMode::HoleConstruction:
            return "HoleConstruction";
        case BuildingWindow::WindowMode::NestConstruction:
            return "NestConstruction";
        case BuildingWindow::WindowMode::NestRepair:
            return "NestRepair";
    }
    return "";
}

// Accepts a single set bit up to House_HoleEntrance2. v & (v - 1) clears the lowest set bit: 4 & 3
// is 0 and passes, 6 & 5 is 4 and fails. A kind with a higher value needs this limit raised.
bool IsKnownConstruction(ConstructionType t) {
    const auto v = static_cast<int32_t>(t);
    return v > 0 && v <= static_cast<int32_t>(ConstructionType::House_HoleEntrance2) &&
           (v & (v - 1)) == 0;
}
}  // namespace

void ConditionPanel::Setup(const BuildConditionInfo& info, const std::string& valueText, bool met,
                           eng::Color normCol, eng::Color badCol) {
    const UIManager::ItemUiInfo* item = RegistryItem(info.type);
    std::string label = info.label.Value();
    // The registry's name replaces the authored label, except for Food, which keeps its own. An
    // empty translation doesn't replace it either.
    if (info.type != BuildConditionType::Food && item && !item->locKey.key.empty()) {
        const std::string fromRegistry = item->locKey.Value();
        if (!fromRegistry.empty()) label = fromRegistry;
    }
    const eng::Color col = met ? normCol : badCol;
    CardWidgets::SetText(*this, kDescription, label);
    CardWidgets::SetTextColor(*this, kDescription, col);
    CardWidgets::SetText(*this, kCount, valueText);
    CardWidgets::SetTextColor(*this, kCount, col);
    // Icons go the other way round from labels: the authored one first, then the item's sprite,
    // then the fallback.
    std::string icon = info.icon;
    if (icon.empty() && item) icon = item->sprite;
    if (icon.empty()) icon = fallbackIcon;
    CardWidgets::SetSprite(*this, kIcon, icon);
}

void BuildingWindow::OnWindowInitialize() {
    // An unknown type is reported but its row stays in the list.
    for (const BuildingUpgradeUI& row : buildingUpgradeUIs)
        if (!IsKnownConstruction(row.constructionType))
            eng::Log::Error(std::string(kUnknownType) +
                            std::to_string(static_cast<int32_t>(row.constructionType)));
    CardWidgets::OnClick(*this, kBuildButton, &BuildingWindow::BuildOrUpgrade);
    CardWidgets::OnClick(*this, kUpgradeButton, &BuildingWindow::BuildOrUpgrade);
    CardWidgets::OnClick(*this, kRepairButton, &BuildingWindow::Repair);
    CardWidgets::OnClick(*this, kBackButton, &BuildingWindow::OpenGameWindow);
    // The owner passed here must match the one given to Unregister in OnWindowDestroy, as the
    // callback uses this window.
    StateDump::Register(
        kDumpSection, [this] { return StateDumpSection(); }, this);
    if (!PlayerManager::IsRegistered()) return;
    // The handlers hold a reference they check on each call instead of a bare this, so an event
    // that comes after the window is gone does nothing.
    eng::Ref<BuildingWindow> self(this);
    spawned_ = Managers::player()->PlayerSpawned.Connect([self](eng::GameObject*) {
        if (BuildingWindow* w = self.Get()) w->BindPlayer();
    });
    // The player may have spawned before this window was initialized, and its event would then
    // have been missed.
    if (PlayerComponentCache::HasPlayer()) BindPlayer();
}

void BuildingWindow::OnWindowDestroy() {
    spawned_.Disconnect();
    builderEvents_.Clear();
    holeBuilder.Reset();
    nestBuilder.Reset();
    StateDump::Unregister(kDumpSection, this);
}

// Looks up the player's builders and hands them to SetBuilders, even when one is missing.
void BuildingWindow::BindPlayer() {
    PlayerHoleBuilder* hole = nullptr;
    PlayerNestBuilder* nest = nullptr;
    try {
        hole = PlayerComponentCache::Require<PlayerHoleBuilder>();
        // Runs after the hole builder is stored, so a missing nest builder still leaves the hole
        // builder bound. If the hole builder is missing, the nest builder isn't looked up and both
        // stay null.
        nest = PlayerComponentCache::Require<PlayerNestBuilder>();
    } catch (const std::exception&) {
        eng::Log::Error(kNullRef);
    }
    SetBuilders(hole, nest);
    // The scene's sites are in place once its player is: each level must fit the rows.
    CollectPanels();
    // CheckRowsFor compares against the number of panels, so CollectPanels has to come first.
    for (ConstructionSite* site : eng::FindObjectsOfType<ConstructionSite>(true))
        CheckRowsFor(*site);
}

// Replaces both builders; either may be null. The old connections go first, so a respawn neither
// doubles the handlers nor leaves the former builder's events attached. Each upgrade handler
// passes on its own mode, which OnSiteUpgraded compares with the one on display.
void BuildingWindow::SetBuilders(PlayerHoleBuilder* hole, PlayerNestBuilder* nest) {
    builderEvents_.Clear();
    holeBuilder = hole;
    nestBuilder = nest;
    eng::Ref<BuildingWindow> self(this);
    if (hole)
        builderEvents_ += hole->UpgradeEvent.Connect([self](ConstructionSite* site) {
            if (BuildingWindow* w = self.Get())
                w->OnSiteUpgraded(site, WindowMode::HoleConstruction);
        });
    if (nest) {
        builderEvents_ += nest->UpgradeNestEvent.Connect([self](ConstructionSite* site) {
            if (BuildingWindow* w = self.Get())
                w->OnSiteUpgraded(site, WindowMode::NestConstruction);
        });
        builderEvents_ += nest->RepairNestEvent.Connect([self] {
            if (BuildingWindow* w = self.Get()) w->OnNestRepaired();
        });
    }
}

// Leaves the window alone unless it is showing this very site in this mode, so an upgrade finished
// elsewhere doesn't close what the player is reading.
void BuildingWindow::OnSiteUpgraded(ConstructionSite* site, WindowMode mode) {
    if (IsOpened() && currentMode == mode && site == currentConstructionSite) OpenGameWindow();
}

// The repair event names no site, so the mode alone decides.
void BuildingWindow::OnNestRepaired() {
    if (IsOpened() && currentMode == WindowMode::NestRepair) OpenGameWindow();
}

// Without a builder or a near site the null is passed on, and OpenForConstruction then leaves the
// window as it was.
void BuildingWindow::OpenHoleConstruction() {
    PlayerHoleBuilder* b = holeBuilder.Get();
    OpenForConstruction(b ? b->NearConstructionSite() : nullptr, WindowMode::HoleConstruction);
}

void BuildingWindow::OpenNestConstruction() {
    PlayerNestBuilder* b = nestBuilder.Get();
    OpenForConstruction(b ? b->NearNestConstructionSite() : nullptr, WindowMode::NestConstruction);
}

void BuildingWindow::OpenNestRepair() {
    PlayerNestBuilder* b = nestBuilder.Get();
    if (!b) return;
    OpenForRepair(b->NearNestConstructionSite(), b->NearNestRepairSite());
}

// Opens on the requirements of the site's next level.
void BuildingWindow::OpenForConstruction(ConstructionSite* site, WindowMode mode) {
    GameConditionList next;
    // Tested before any member changes, so a site with no further upgrade leaves the current mode
    // and sites intact.
    if (!site || !site->TryGetNextUpgradeConditions(next)) return;
    // The setup calls below read these members instead of taking them as arguments, so they must
    // be set first.
    currentMode = mode;
    currentConstructionSite = site;
    currentRepairSite = nullptr;
    CollectPanels();
    SetupButtons();
    SetupDescription(*site);
    SetupConditions(next);
    Open();
}

// Needs both sites: the construction site gives the type and level for the picture and name, the
// repair site gives the durability and the cost.
void BuildingWindow::OpenForRepair(ConstructionSite* site, RepairSite* repair) {
    if (!site || !repair) return;
    currentMode = WindowMode::NestRepair;
    currentConstructionSite = site;
    currentRepairSite = repair;
    CollectPanels();
    SetupButtons();
    SetupRepairDescription(*site, *repair);
    // A repair site without a building gets an empty list, which hides the condition rows.
    IRepairableBuilding* b = repair->RepairableBuilding();
    SetupConditions(b ? IRepairableBuildingExtension::GetTotalRepairConditions(*b)
                      : GameConditionList{});
    Open();
}

// Nothing is built or closed here; the window waits for the builder's upgrade event. In repair
// mode neither flag is raised.
void BuildingWindow::BuildOrUpgrade() {
    if (currentMode == WindowMode::HoleConstruction) Tolmek::Input::isUpgradePressed = true;
    if (currentMode == WindowMode::NestConstruction) Tolmek::Input::isNestUpgradePressed = true;
}

void BuildingWindow::Repair() {
    Tolmek::Input::isNestRepairPressed = true;
}

void BuildingWindow::OpenGameWindow() {
    if (GameWindow* g = GameWindow::Instance()) g->OpenGameWindow();
}

void BuildingWindow::CollectPanels() {
    if (panelsCollected_) return;
    // Set before the lookup, so the search runs once even when the parent is missing. A second
    // pass would append the same panels again and double the rows.
    panelsCollected_ = true;
    eng::GameObject* parent = CardWidgets::Child(*this, kConditions);
    if (!parent) return;
    // The order in which the panels are found is the order in which SetupConditions fills them.
    for (ConditionPanel* p : parent->GetComponentsInChildren<ConditionPanel>(true))
        conditionPanels.emplace_back(p);
}

// Warns about levels that don't fit the window: with 4 panels and 5 conditions, SetupConditions
// would leave the fifth out. Levels are counted from 0 in the message.
void BuildingWindow::CheckRowsFor(ConstructionSite& site) {
    IUpgradableBuilding* b = site.UpgradableBuilding();
    if (!b) return;
    const auto& levels = b->ConditionsForUpgrade();
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].conditions.size() > conditionPanels.size())
            eng::Log::Warning(std::string(kTooManyConditions) +
                              HolesManager::KindName(site.Type()) + " level " + std::to_string(i) +
                              " (" + std::to_string(levels[i].conditions.size()) + " > " +
                              std::to_string(conditionPanels.size()) + ")");
}

// Shows one of the three buttons. One whose conditions are not met stays visible but can't be
// used.
void BuildingWindow::SetupButtons() {
    const bool repair = currentMode == WindowMode::NestRepair;
    CardWidgets::SetActive(*this, kBonusPanel, !repair);
    CardWidgets::SetActive(*this, kDurabilityBar, repair);
    CardWidgets::SetActive(*this, kRepairButton, repair);
    if (repair) {
        CardWidgets::SetActive(*this, kBuildButton, false);
        CardWidgets::SetActive(*this, kUpgradeButton, false);
        CardWidgets::SetUsable(*this, kRepairButton,
                               currentRepairSite && currentRepairSite->IsCanRepair());
        return;
    }
    // The site is not null here, as OpenForConstruction has checked it before setting the mode.
    IUpgradableBuilding* b = currentConstructionSite->UpgradableBuilding();
    // A level of -1 means nothing stands yet, so the build button is shown; from 0 on it is the
    // upgrade button. A site without a building counts as not built.
    const bool built = b && b->CurUpgrade() >= 0;
    const bool can = currentConstructionSite->IsCanUpgrade();
    CardWidgets::SetActive(*this, kBuildButton, !built);
    CardWidgets::SetActive(*this, kUpgradeButton, built);
    CardWidgets::SetUsable(*this, built ? kUpgradeButton : kBuildButton, can);
}

void BuildingWindow::SetupDescription(ConstructionSite& site) {
    IUpgradableBuilding* b = site.UpgradableBuilding();
    // Describes the level about to be built: -1 gives row level 0, and a building at level 1 gives
    // 2. The first row that fits both type and level is used.
    const int level = (b ? b->CurUpgrade() : -1) + 1;
    for (const BuildingUpgradeUI& row : buildingUpgradeUIs) {
        if (row.constructionType != site.Type() || row.upgradeLvl != level) continue;
        CardWidgets::SetSprite(*this, kPicture, row.sprite);
        if (eng::GameObject* cur = CardWidgets::Child(*this, kCurConditions))
            if (cur->activeSelf()) cur->SetActive(false);
        CardWidgets::SetText(*this, kActionName, row.actionName.Value());
        CardWidgets::SetText(*this, kActionInfo, row.actionInfo.Value());
        return;
    }
}

void BuildingWindow::SetupRepairDescription(ConstructionSite& site, RepairSite& repair) {
    IUpgradableBuilding* b = site.UpgradableBuilding();
    // Unlike SetupDescription this takes the current level, since a repair restores what already
    // stands: a nest at level 1 uses row 1.
    const int level = b ? b->CurUpgrade() : -1;
    for (const BuildingUpgradeUI& row : buildingUpgradeUIs)
        if (row.constructionType == site.Type() && row.upgradeLvl == level) {
            CardWidgets::SetSprite(*this, kPicture, row.sprite);
            break;
        }
    const bool forest = site.Type() == ConstructionType::Forest_Bedroom_Nest;
    CardWidgets::SetText(
        *this, kActionName,
        Tolmek::LocaleString(forest ? kRepairForestNestName : kRepairHouseNestName).Value());
    IRepairableBuilding* r = repair.RepairableBuilding();
    auto* bar = CardWidgets::ComponentAt<Tolmek::UI::Bar>(*this, kDurabilityBar);
    // Set without animation, so the bar doesn't slide over from the durability of the nest shown
    // before. Durability 30 of 120 fills it to 0.25 at once.
    if (r && bar) bar->SetValueInstantly(r->CurDurability(), r->MaxDurability());
}

// The window's own list comes first. Otherwise an entry is made from the item registry, with an
// empty icon so that ConditionPanel::Setup takes the item's sprite. On false, out is left
// untouched.
bool BuildingWindow::FindInfo(BuildConditionType type, BuildConditionInfo& out) const {
    for (const BuildConditionInfo& info : conditionsInfo)
        if (info.type == type) {
            out = info;
            return true;
        }
    const UIManager::ItemUiInfo* item = RegistryItem(type);
    if (!item) return false;
    out = BuildConditionInfo{type, true, item->locKey, {}};
    return true;
}

// Fills the panels from the top and hides the rest. Conditions beyond the last panel are dropped.
void BuildingWindow::SetupConditions(const GameConditionList& list) {
    const GameConditionChecker* checker =
        HolesManager::IsRegistered() ? &Managers::holes()->gameConditionChecker : nullptr;
    size_t row = 0;
    for (const GameCondition& c : list.conditions) {
        if (row >= conditionPanels.size()) break;
        BuildConditionInfo info;
        // A condition with no description takes no panel, so the next one moves up and no gap
        // shows.
        if (!FindInfo(c.type, info)) continue;
        ConditionPanel* panel = conditionPanels[row].Get();
        if (!panel) continue;
        // Items and conditions marked useCurValue read as owned out of needed, such as "3/5";
        // others show just the needed "5".
        const bool counted =
            BuildConditionTypeExt::ToItemType(c.type) != ItemType::None || info.useCurValue;
        // Without the holes manager the current value reads 0 and the condition counts as not met,
        // so the row takes the bad colour.
        const int cur = checker ? checker->GetCurValue(c.type) : 0;
        const std::string value =
            counted ? std::to_string(cur) + "/" + std::to_string(c.value) : std::to_string(c.value);
        panel->Setup(info, value, checker && checker->CheckCondition(c), normConditionCol,
                     badConditionCol);
        panel->gameObject()->SetActive(true);
        ++row;
    }
    // Panels left over from a longer list would otherwise still show old conditions.
    for (; row < conditionPanels.size(); ++row)
        if (ConditionPanel* p = conditionPanels[row].Get()) p->gameObject()->SetActive(false);
}

// Reads labels, counts and colours back from the widgets, so the dump tells what is on display and
// not what the window meant to show. Hidden rows are skipped, and a row without a count text gets
// an empty count and a null colour.
eng::Json BuildingWindow::StateDumpSection() const {
    eng::Json rows = eng::Json::array();
    for (const auto& ref : conditionPanels) {
        const ConditionPanel* p = ref.Get();
        if (!p || !p->gameObject()->activeSelf()) continue;
        const eng::ui::Text* count = CardWidgets::TextAt(*p, ConditionPanel::kCount);
        rows.push_back({{"label", CardWidgets::ReadText(*p, ConditionPanel::kDescription)},
                        {"count", count ? count->text : std::string()},
                        {"color", count ? eng::Json::array({count->color.r, count->color.g,
                                                            count->color.b, count->color.a})
                                        : eng::Json()}});
    }
    auto button = [this](const char* path) {
        return eng::Json{{"shown", CardWidgets::IsActive(*this, path)},
                         {"interactable", CardWidgets::IsInteractable(*this, path)}};
    };
    return eng::Json{{"open", IsOpened()},
                     {"mode", ModeName(currentMode)},
                     {"name", CardWidgets::ReadText(*this, kActionName)},
                     {"rows", rows},
                     {"build", button(kBuildButton)},
                     {"upgrade", button(kUpgradeButton)},
                     {"repair", button(kRepairButton)}};
}

// Absent fields take defaults. A row without a constructionType becomes 0, which
// OnWindowInitialize reports as unknown.
void from_json(const eng::Json& j, BuildingUpgradeUI& r) {
    r.constructionType = static_cast<ConstructionType>(j.value("constructionType", 0));
    r.upgradeLvl = j.value("upgradeLvl", 0);
    r.sprite = j.value("sprite", std::string());
    std::string err;
    if (j.contains("actionName"))
        eng::FieldTraits<Tolmek::LocaleString>::Read(j["actionName"], r.actionName, err);
    if (j.contains("actionInfo"))
        eng::FieldTraits<Tolmek::LocaleString>::Read(j["actionInfo"], r.actionInfo, err);
}
void to_json(eng::Json& j, const BuildingUpgradeUI& r) {
    // The type is written as its number, the form from_json reads back.
    j = eng::Json{{"constructionType", static_cast<int32_t>(r.constructionType)},
                  {"upgradeLvl", r.upgradeLvl},
                  {"sprite", r.sprite},
                  {"actionName", eng::FieldTraits<Tolmek::LocaleString>::Write(r.actionName)},
                  {"actionInfo", eng::FieldTraits<Tolmek::LocaleString>::Write(r.actionInfo)}};
}
void from_json(const eng::Json& j, BuildConditionInfo& r) {
    r.type = static_cast<BuildConditionType>(j.value("type", 0));
    // Counting is the default, so an entry has to turn it off to show the needed value alone.
    r.useCurValue = j.value("useCurValue", true);
    r.icon = j.value("icon", std::string());
    std::string err;
    if (j.contains("label")) eng::FieldTraits<Tolmek::LocaleString>::Read(j["label"], r.label, err);
}
void to_json(eng::Json& j, const BuildConditionInfo& r) {
    j = eng::Json{{"type", static_cast<int32_t>(r.type)},
                  {"useCurValue", r.useCurValue},
                  {"label", eng::FieldTraits<Tolmek::LocaleString>::Write(r.label)},
                  {"icon", r.icon}};
}

void BuildingWindowKey::Update() {
    if (!eng::Input::GetKeyDown(key)) return;
    GameWindow* game = GameWindow::Instance();
    BuildingWindow* w = BuildingWindow::Instance();
    // The key works only while the game window is open, so it can't replace another window the
    // player is using.
    if (!w || !game || !game->IsOpened()) return;
    // Left Shift asks for a repair and ends there: with nothing to repair nearby, it doesn't fall
    // back to construction.
    if (eng::Input::GetKey(eng::KeyCode::LeftShift)) return w->OpenNestRepair();
    auto* hole = PlayerComponentCache::Get<PlayerHoleBuilder>();
    // A near hole site wins over a nest site. Otherwise the nest is tried, and that does nothing
    // if no nest site is near.
    if (hole && hole->NearConstructionSite()) return w->OpenHoleConstruction();
    w->OpenNestConstruction();
}
