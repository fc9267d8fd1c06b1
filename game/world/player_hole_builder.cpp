/*
 * Remembers the construction and repair site whose trigger was entered and acts on them later,
 * when asked. Entering and leaving set and clear the two pointers and announce each change;
 * RunBuildingAction then upgrades the construction site remembered at that moment. An upgrade or
 * repair lets the site do the work first and raises signals and quest events only once it has
 * succeeded, so a refused attempt stays silent.
 */
#include "game/world/player_hole_builder.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/repair_site.hpp"

using Hub = Tolmek::Input;

void PlayerHoleBuilder::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerHoleBuilder::Init() {
    inited_ = true;
    teleportBeh_ = GetComponent<PlayerTeleporter>();
    constructionSiteLayer_ = eng::Layers::NameToLayer("ConstructionSite");
    repairSiteLayer_ = eng::Layers::NameToLayer("RepairSite");
}

void PlayerHoleBuilder::OnTriggerEnter(eng::Collider* other) {
    // A trigger can come before the "Init" message, while both layer ids still hold -1, so they
    // are resolved here first.
    if (!inited_) Init();
    const int layer = other->gameObject()->layer();
    if (layer == constructionSiteLayer_)
        if (auto* cs = other->gameObject()->GetComponentInParent<ConstructionSite>()) {
            nearConstructionSite_ = cs;
            NearCSEvent.Emit(cs);
        }
    if (layer == repairSiteLayer_)
        if (auto* rs = other->gameObject()->GetComponent<RepairSite>()) {
            nearRepairSite_ = rs;
            NearRSEvent.Emit(rs);
        }
}

void PlayerHoleBuilder::OnTriggerExit(eng::Collider* other) {
    const int layer = other->gameObject()->layer();
    // Only the remembered site may clear the pointer: enter A, enter an overlapping B, leave A,
    // and B stays remembered because A no longer matches.
    if (layer == constructionSiteLayer_ && nearConstructionSite_ &&
        other->gameObject()->GetComponentInParent<ConstructionSite>() == nearConstructionSite_) {
        nearConstructionSite_ = nullptr;
        NearCSEvent.Emit(nullptr);
    }
    if (layer == repairSiteLayer_ && other->gameObject()->GetComponent<RepairSite>()) {
        nearRepairSite_ = nullptr;
        NearRSEvent.Emit(nullptr);
    }
}

void PlayerHoleBuilder::Update() {
    if (nearConstructionSite_ && eng::Input::GetKeyDown(upgradeButtonCode))
        Hub::isUpgradePressed = true;
}

bool PlayerHoleBuilder::RunBuildingAction(Action action) {
    // The && keeps TryUpgrade from running for other actions; false means either another action or
    // a refused upgrade.
    return action == Action::HoleUpgrade && TryUpgrade();
}

bool PlayerHoleBuilder::IsCanUpgrade() {
    return nearConstructionSite_ && nearConstructionSite_->IsCanUpgrade();
}

bool PlayerHoleBuilder::TryUpgrade() {
    if (!IsCanUpgrade()) return false;
    // The local keeps one site for all the steps below, even if a handler or the teleport changes
    // nearConstructionSite_ meanwhile.
    ConstructionSite* site = nearConstructionSite_;
    if (!site->TryUpgrade([this](ConstructionSite& cs) { OnMaxUpgrade(&cs); })) return false;
    site->TeleportThrough(teleportBeh_.Get());
    UpgradeEvent.Emit(site);
    // args lives in this stack frame, so the address passed on is good only until the function
    // returns.
    const BuildingChangeQEA args(site->Type());
    Hub::FireQuestEvent(QuestEventType::UpgradeBuilding, &args);
    Hub::FireAchievementEvent(AchievementType::UpgradeBuilding);
    return true;
}

bool PlayerHoleBuilder::IsCanRepair() {
    return nearRepairSite_ && nearRepairSite_->IsCanRepair();
}

bool PlayerHoleBuilder::TryRepair() {
    RepairSite* site = nearRepairSite_;
    if (!site || !site->TryRepair()) return false;
    RepairEvent.Emit(site);
    const BuildingChangeQEA args(site->Type());
    Hub::FireQuestEvent(QuestEventType::RepairBuilding, &args);
    return true;
}
