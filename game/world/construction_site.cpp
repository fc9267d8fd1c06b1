/*
 * Runs one building zone, from showing its markers to paying for the next level. Start checks the
 * content, sets the visuals as if the player were away, and then connects to resource changes,
 * level-ups and the trigger, which keep the visuals current. Upgrade questions all pass through
 * TryGetUpgradeConditions, so its refusals hold for the ready signal and for TryUpgrade alike.
 * Levels count from -1 for not built, so the next level is also the index into the building's
 * condition lists.
 */
#include "game/world/construction_site.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/items/trigger.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/world/holes_manager.hpp"

namespace {

HolesManager* Holes() {
    return HolesManager::IsRegistered() ? Managers::holes() : nullptr;
}

}  // namespace

std::string ConstructionSite::OwnerText() const {
    return "ConstructionSite '" + gameObject()->GetName() + "' (" + HolesManager::KindName(type) +
           ")";
}

// A building once found is kept; while the result is null, the cast is tried again on the next
// call.
IUpgradableBuilding* ConstructionSite::UpgradableBuilding() {
    if (!lookedUp_ || !upgradableBuilding_) {
        lookedUp_ = true;
        upgradableBuilding_ = dynamic_cast<IUpgradableBuilding*>(upgradeBeh.Get());
    }
    return upgradableBuilding_;
}

void ConstructionSite::ValidateContent() {
    IUpgradableBuilding* building = UpgradableBuilding();
    if (!building) {
        eng::Log::Error(OwnerText() + ": upgradeBeh is no upgradable building; the site is idle.");
        // Set here and never cleared, so the site refuses upgrades for the rest of its life, even
        // if a building turns up later.
        contentError_ = true;
        return;
    }
    if (building->ConditionsForUpgrade().empty()) {
        eng::Log::Error(OwnerText() +
                        ": the building has no upgrade conditions; the site is idle.");
        contentError_ = true;
    }
}

void ConstructionSite::Start() {
    RegisterStateEntry();
    // Comes before the signal update, which depends on contentError_ through IsCanUpgrade.
    ValidateContent();
    OnPlayerEnterExit(false);
    // Covers a building that is already at its highest level at start: the trigger object is
    // deactivated, and the empty callback is skipped.
    CheckMaxUpgrade({});
    UpdateSignalObject();
    if (HolesManager* holes = Holes())
        connections += holes->ChangeResourcesEvent.Connect([this] { UpdateSignalObject(); });
    if (PlayerManager::IsRegistered())
        connections += Managers::player()->LeveledUp.Connect(
            [this](PlayerManager&, const LevelChangedArgs&) { UpdateSignalObject(); });
    if (Trigger* trigger = myTrigger.Get()) {
        connections += trigger->TriggerEnterEvent.Connect([this] { OnPlayerEnterExit(true); });
        connections += trigger->TriggerExitEvent.Connect([this] { OnPlayerEnterExit(false); });
    }
}

void ConstructionSite::OnDestroy() {
    // The handlers capture this, so they must be disconnected before the site is gone.
    connections.Clear();
    UnregisterStateEntry();
}

bool ConstructionSite::TryGetNextUpgradeConditions(GameConditionList& out) {
    IUpgradableBuilding* building = UpgradableBuilding();
    // A building that is not built has level -1 and so asks for index 0.
    return building && TryGetUpgradeConditions(building->CurUpgrade() + 1, out);
}

bool ConstructionSite::TryGetUpgradeConditions(int upgradeLevel, GameConditionList& out) {
    IUpgradableBuilding* building = UpgradableBuilding();
    if (upgradeLevel < 0 || !building || contentError_) return false;
    const auto& levels = building->ConditionsForUpgrade();
    // With three lists the valid levels are 0 to 2; asking for 3 means the building is already at
    // the top. On a refusal out is left untouched.
    if (upgradeLevel >= static_cast<int>(levels.size())) return false;
    const GameConditionList* entrance = nullptr;
    // Entrance conditions replace the list's entry only after the range check, so the number of
    // lists still limits how far an entrance can be raised.
    if (HolesManager* holes = Holes(); holes && holes->TryGetEntranceConditions(type, entrance)) {
        out = *entrance;
        return true;
    }
    out = levels[static_cast<size_t>(upgradeLevel)];
    return true;
}

bool ConstructionSite::IsCanUpgrade() {
    GameConditionList next;
    return TryGetNextUpgradeConditions(next) && IUpgradableBuildingExstension::IsCanUpgrade(next);
}

bool ConstructionSite::TryUpgrade(const MaxUpgradeCallback& onMaxUpgrade) {
    GameConditionList next;
    if (!TryGetNextUpgradeConditions(next)) return false;
    // The building needs no null check, because conditions were just obtained from it. Payment and
    // the level change both happen in this call; a failure ends here with nothing else touched.
    if (!IUpgradableBuildingExstension::TryUpgrade(*UpgradableBuilding(), next)) return false;
    if (HolesManager* holes = Holes()) {
        // Bonuses are refreshed before the announcement, so its listeners meet the state of the
        // new level.
        holes->RefreshBuildingBonuses(type);
        holes->NotifyResourcesChanged();
    }
    if (eng::GameObject* preview = buildingMeshObj.Get(); preview && preview->activeSelf())
        preview->SetActive(false);
    CheckMaxUpgrade(onMaxUpgrade);
    // Requested last, after the level, the bonuses and the zone's objects have been updated.
    if (SaveManager::IsRegistered()) Managers::save()->RequestSaveMain(true);
    return true;
}

void ConstructionSite::CheckMaxUpgrade(const MaxUpgradeCallback& onMaxUpgrade) {
    IUpgradableBuilding* building = UpgradableBuilding();
    if (!building) return;
    const int count = static_cast<int>(building->ConditionsForUpgrade().size());
    // With three lists the highest level is 2, and 3 == 2 + 1 lets the code go on.
    if (count != building->CurUpgrade() + 1) return;
    if (Trigger* trigger = myTrigger.Get(); trigger && trigger->gameObject()->activeSelf())
        trigger->gameObject()->SetActive(false);
    // Runs whether or not there was a trigger left to deactivate.
    if (onMaxUpgrade) onMaxUpgrade(*this);
}

void ConstructionSite::TeleportThrough(PlayerTeleporter* teleporter) {
    if (auto* teleport = gameObject()->GetComponent<Teleport>(); teleport && teleporter)
        teleporter->Teleporting(teleport);
}

void ConstructionSite::UpdateSignalObject() {
    // The result is stored even when the site has no signal object, so IsSignalReady still
    // answers.
    signalReady_ = IsCanUpgrade();
    if (eng::GameObject* signal = signalObject.Get();
        signal && signal->activeSelf() != signalReady_)
        signal->SetActive(signalReady_);
}

void ConstructionSite::OnPlayerEnterExit(bool entered) {
    IUpgradableBuilding* building = UpgradableBuilding();
    eng::GameObject* preview = buildingMeshObj.Get();
    eng::GameObject* marker = myMeshObj.Get();
    if (entered) {
        // The preview is for an unbuilt building only, but the marker is hidden at any level.
        if (building && building->CurUpgrade() == -1 && preview) preview->SetActive(true);
        if (marker) marker->SetActive(false);
        return;
    }
    if (preview && preview->activeSelf()) preview->SetActive(false);
    // With three lists the marker shows at levels -1 to 1 and is hidden at 2. Without a building
    // it keeps its present state.
    if (marker && building)
        marker->SetActive(building->CurUpgrade() <
                          static_cast<int>(building->ConditionsForUpgrade().size()) - 1);
}
