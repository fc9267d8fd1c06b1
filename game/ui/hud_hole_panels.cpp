/*
 * Shows the nest near the player and the food count of the storages, and turns taps on the nest's
 * buttons into input flags. NestPanel receives the nearby sites from the player's nest builder
 * through Refresh, stores them, and RefreshState redraws the whole panel from them on each later
 * signal. StorageFoodPanel takes its text from the holes manager and its visibility from the
 * player's location. Both keep connections made once in lasting_ and those to the current player
 * in player_, which Bind empties first so that a former player no longer drives the panel.
 */
#include "game/ui/hud_hole_panels.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/foundation/locale.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_picker.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/progression/quest_spawner.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/hole_info_panels_state.hpp"
#include "game/ui/hud_common.hpp"
#include "game/ui/hud_quest_names.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/world/building_interfaces.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/player_nest_builder.hpp"
#include "game/world/repair_site.hpp"
#include "game/world/storage.hpp"
#include "game/world/storage_heap.hpp"

namespace {
// A mask of both bedrooms, relying on each location being a bit of its own, so one & tells whether
// a location is either of them.
constexpr int kBedrooms = static_cast<int>(LocationType::ForestHole_Bedroom) |
                          static_cast<int>(LocationType::House_Bedroom);

void ShowButton(eng::ui::Button* b, bool shown, bool interactable) {
    if (!b) return;
    hud::SetActive(b->gameObject(), shown);
    b->interactable = interactable;
}
}  // namespace

// The 0 shares no bit with any mask, so location tests fail while no player manager is registered.
int hud::CurLocation() {
    return PlayerManager::IsRegistered()
               ? static_cast<int>(PlayerManager::Instance()->CurLocation())
               : 0;
}

HolesManager* hud::Holes() {
    return HolesManager::IsRegistered() ? HolesManager::Instance() : nullptr;
}

// Expects a level counted from 1; beyond III it falls back to digits, so 4 gives "4".
std::string NestPanel::RomanLevel(int level) {
    switch (level) {
        case 1:
            return "I";
        case 2:
            return "II";
        case 3:
            return "III";
        default:
            return std::to_string(level);
    }
}

void NestPanel::OnInitializeUI() {
    if (buildButton) lasting_ += buildButton->onClick.Connect([this] { Build(); });
    if (repairButton) lasting_ += repairButton->onClick.Connect([this] { Repair(); });
    if (upgradeButton) lasting_ += upgradeButton->onClick.Connect([this] { Upgrade(); });
    lasting_ += LanguageSetting::Instance().ChangeLanguageEvent.Connect([this] { RefreshState(); });
    // Starts hidden and without sites. It runs before Bind, so a nest reported from then on is not
    // wiped out.
    Refresh(nullptr, nullptr);
    const auto again = [this] { RefreshState(); };
    if (PlayerManager::IsRegistered()) {
        PlayerManager* pm = PlayerManager::Instance();
        lasting_ += pm->PlayerSpawned.Connect([this](eng::GameObject* p) { Bind(p); });
        lasting_ +=
            pm->LeveledUp.Connect([again](PlayerManager&, const LevelChangedArgs&) { again(); });
        if (pm->playerGO) Bind(pm->playerGO.Get());
    }
    if (HolesManager* h = hud::Holes()) lasting_ += h->ChangeResourcesEvent.Connect(again);
}

void NestPanel::Bind(eng::GameObject* player) {
    player_ = {};
    auto* builder = player ? player->GetComponent<PlayerNestBuilder>() : nullptr;
    auto* teleporter = player ? player->GetComponent<PlayerTeleporter>() : nullptr;
    // Both components are needed; without either, no event of this player is connected.
    if (!builder || !teleporter) return hud::LogNullRef("NestPanel");
    player_ += builder->NearNestEvent.Connect(
        [this](ConstructionSite* cs, RepairSite* rs) { Refresh(cs, rs); });
    player_ += builder->UpgradeNestEvent.Connect([this](ConstructionSite*) { RefreshState(); });
    player_ += builder->RepairNestEvent.Connect([this] { RefreshState(); });
    player_ += teleporter->ChangeLocationEvent.Connect([this](LocationType, LocationType cur) {
        // Leaving the bedrooms forgets the nest without waiting for the builder to report it;
        // going from one bedroom to the other does not.
        if ((static_cast<int>(cur) & kBedrooms) == 0) Refresh(nullptr, nullptr);
    });
}

void HoleInfoPanel::OnEnable() {
    HoleInfoPanelsState::SetShown(this, true);
}
void HoleInfoPanel::OnDisable() {
    HoleInfoPanelsState::SetShown(this, false);
}
// Repeats the removal, so that the shared state does not keep a destroyed panel even if OnDisable
// did not come first.
void HoleInfoPanel::OnDestroy() {
    HoleInfoPanelsState::SetShown(this, false);
}

void NestPanel::Refresh(ConstructionSite* cs, RepairSite* rs) {
    // Cut before the sites change, or the previous nest's durability would go on redrawing a panel
    // that shows another one.
    durability_.Disconnect();
    nearNestConstructionSite = cs;
    nearNestRepairSite = rs;
    if (IRepairableBuilding* b = rs ? rs->RepairableBuilding() : nullptr)
        durability_ = b->DurabilityChangeEvent().Connect([this] { RefreshState(); });
    // Both sites are needed for the panel to show; with only one it stays hidden, though its
    // contents are still refreshed.
    hud::SetActive(gameObject(), cs && rs);
    RefreshState();
}

// Returns -1 when there is no site or no upgradable building; callers take any negative level as
// not built and 0 as the first level.
int NestPanel::CurUpgrade() const {
    IUpgradableBuilding* b =
        nearNestConstructionSite ? nearNestConstructionSite->UpgradableBuilding() : nullptr;
    return b ? b->CurUpgrade() : -1;
}

// A built nest that has lost durability can be repaired once it is down to
// repairDurabilityThresholdPerc percent, or after any loss while the current quest asks for it.
bool NestPanel::CanRepair() {
    IRepairableBuilding* b =
        nearNestRepairSite ? nearNestRepairSite->RepairableBuilding() : nullptr;
    // Also keeps a maximum of zero away from the division at the end.
    if (CurUpgrade() < 0 || !b || b->MaxDurability() <= 0) return false;
    if (b->CurDurability() >= b->MaxDurability()) return false;
    const QuestSpawner* s = hud::CurrentQuestSpawner();
    const IQuest* q = s ? s->CurQuest() : nullptr;
    const ConstructionType type = nearNestRepairSite->Type();
    // The quest must fit this nest's type: the forest quest does not lift the threshold for the
    // house nest.
    const bool repairQuest =
        q &&
        ((q->Id() == QuestId::RepairForestNest && type == ConstructionType::Forest_Bedroom_Nest) ||
         (q->Id() == QuestId::RepairHouseNest && type == ConstructionType::House_Bedroom_Nest));
    return repairQuest ||
           b->CurDurability() / b->MaxDurability() * 100 <= repairDurabilityThresholdPerc;
}

void NestPanel::RefreshState() {
    const int level = CurUpgrade();
    const bool built = level >= 0;
    std::string title = Tolmek::Locale::GetTranslationByKey(kTitleKey);
    // Levels count from 0 and the title from 1, so level 0 reads "I" and level 2 "III".
    if (built) title += " " + RomanLevel(level + 1);
    hud::SetText(nestTitleText, title);
    IRepairableBuilding* rb =
        nearNestRepairSite ? nearNestRepairSite->RepairableBuilding() : nullptr;
    if (rb && durabilityBar)
        durabilityBar->SetValueInstantly(rb->CurDurability(), rb->MaxDurability());
    hud::SetText(notExistText, Tolmek::Locale::GetTranslationByKey(kNotBuiltKey));
    hud::SetActive(notBuildedPanel, !built);
    if (durabilityBar) hud::SetActive(durabilityBar->gameObject(), built);
    IUpgradableBuilding* ub =
        nearNestConstructionSite ? nearNestConstructionSite->UpgradableBuilding() : nullptr;
    if (buildButton) {
        auto* image = buildButton->GetComponent<eng::ui::Image>();
        // The authored picture is kept once, before the first replacement. Keeping it again later
        // could store the ready picture in its place, and the authored one would be lost.
        if (image && !spriteKept_) {
            buildButtonSprite = image->sprite;
            spriteKept_ = true;
        }
        const bool ready =
            !built && nearNestConstructionSite && nearNestConstructionSite->IsCanUpgrade();
        UIManager* ui = UIManager::IsRegistered() ? UIManager::Instance() : nullptr;
        // Being true implies that ui is not null, which the next line relies on.
        const bool readyPicture = ready && ui && !ui->BuildReadyButton().empty();
        if (image) image->sprite = readyPicture ? ui->BuildReadyButton() : buildButtonSprite;
        // The button takes taps even while the nest cannot be built yet; only its picture shows
        // the difference.
        ShowButton(buildButton.Get(), !built, true);
    }
    ShowButton(repairButton.Get(), built, CanRepair());
    // With three upgrade conditions the upgrade button shows at levels 0 and 1 and is gone at 2,
    // the last. At zero durability it stays visible but takes no taps.
    const int levels = ub ? static_cast<int>(ub->ConditionsForUpgrade().size()) : 0;
    ShowButton(upgradeButton.Get(), built && level < levels - 1,
               built && rb && rb->CurDurability() > 0);
}

// Without the building window the nest's own builder takes the request, as its keys do.
void NestPanel::Build() {
    if (nearNestConstructionSite) Tolmek::Input::isNestUpgradePressed = true;
}
// Raises the same flag as Build; the flag itself does not tell the two apart.
void NestPanel::Upgrade() {
    if (nearNestConstructionSite) Tolmek::Input::isNestUpgradePressed = true;
}
void NestPanel::Repair() {
    if (nearNestRepairSite) Tolmek::Input::isNestRepairPressed = true;
}

// Without a holes manager the text is empty; without a player manager the house counts are used.
std::string StorageFoodPanel::FoodText() {
    HolesManager* h = hud::Holes();
    if (!h) return "";
    const bool forest =
        PlayerManager::IsRegistered() && PlayerManager::Instance()->IsPlayerInForest();
    return forest ? hud::CountText(h->CurForestFood(), h->MaxForestFood())
                  : hud::CountText(h->CurHouseFood(), h->MaxHouseFood());
}

void StorageFoodPanel::OnInitializeUI() {
    // Sets text and visibility even when no player exists yet; Bind repeats it for each player.
    UpdateState();
    if (PlayerManager::IsRegistered()) {
        PlayerManager* pm = PlayerManager::Instance();
        if (pm->playerGO) Bind(pm->playerGO.Get());
        lasting_ += pm->PlayerSpawned.Connect([this](eng::GameObject* p) { Bind(p); });
    }
    if (HolesManager* h = hud::Holes())
        lasting_ += h->ChangeResourcesEvent.Connect([this] { WriteText(); });
}

void StorageFoodPanel::Bind(eng::GameObject* player) {
    player_ = {};
    auto* teleporter = player ? player->GetComponent<PlayerTeleporter>() : nullptr;
    auto* picker = player ? player->GetComponent<PlayerPicker>() : nullptr;
    if (!teleporter || !picker) {
        hud::LogNullRef("FoodCounterPanel");
    } else {
        player_ += teleporter->ChangeLocationEvent.Connect(
            [this](LocationType, LocationType) { UpdateState(); });
        player_ += picker->NearStorageEvent.Connect([this](IStorage* s) { OnNearStorage(s); });
    }
    // Runs even when a component is missing, since the new player may be in another location than
    // the last one.
    UpdateState();
}

// The text is written even if the panel is then hidden. With a storageMask of 6, location 2 gives
// 2 and shows the panel, while location 1 gives 0 and hides it.
void StorageFoodPanel::UpdateState() {
    WriteText();
    hud::SetActive(gameObject(), (hud::CurLocation() & storageMask) != 0);
}

void StorageFoodPanel::WriteText() {
    hud::SetText(counterText, FoodText());
}

void StorageFoodPanel::OnNearStorage(IStorage* storage) {
    auto* s = dynamic_cast<Storage*>(storage);
    // On null, on another kind of storage or on the same one again, only the text is rewritten,
    // and the last storage's heaps stay connected.
    if (!s || s == curStorage.Get()) return WriteText();
    curStorage = s;
    // Drops the previous storage's connections, so that only the heaps of the one approached last
    // rewrite the text.
    heaps_ = {};
    heaps = s->gameObject()->GetComponentsInChildren<StorageHeap>(true);
    for (StorageHeap* h : heaps)
        heaps_ += h->ChangeHeapCountEvent.Connect([this] { WriteText(); });
    WriteText();
}
