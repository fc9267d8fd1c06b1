/*
 * Works on a single trigger object that carries both a construction and a repair site, so the two
 * pointers are set and cleared as a pair. Update turns key presses into input hub flags, while
 * RunBuildingAction maps a requested action to an upgrade or a repair of the remembered pair.
 * Either one returns false without raising anything here if it is refused. After success come the
 * signal and the quest event, then the achievement event for an upgrade or the experience for a
 * repair.
 */
#include "game/world/player_nest_builder.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/managers.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/repair_site.hpp"

using Hub = Tolmek::Input;

void PlayerNestBuilder::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerNestBuilder::Init() {
    inited_ = true;
    teleportBeh_ = GetComponent<PlayerTeleporter>();
    nestCSLayer_ = eng::Layers::NameToLayer("NestConstructionSite");
}

void PlayerNestBuilder::OnTriggerEnter(eng::Collider* other) {
    if (!inited_) Init();
    if (other->gameObject()->layer() != nestCSLayer_) return;
    auto* cs = other->gameObject()->GetComponent<ConstructionSite>();
    auto* rs = other->gameObject()->GetComponent<RepairSite>();
    // An object with just one of the two components changes nothing, which is why Update can test
    // nearConstructionSite_ alone for both keys.
    if (!cs || !rs) return;
    nearConstructionSite_ = cs;
    nearRepairSite_ = rs;
    NearNestEvent.Emit(cs, rs);
}

void PlayerNestBuilder::OnTriggerExit(eng::Collider* other) {
    if (other->gameObject()->layer() != nestCSLayer_) return;
    if (!other->gameObject()->GetComponent<ConstructionSite>() ||
        !other->gameObject()->GetComponent<RepairSite>())
        return;
    nearConstructionSite_ = nullptr;
    nearRepairSite_ = nullptr;
    NearNestEvent.Emit(nullptr, nullptr);
}

void PlayerNestBuilder::Update() {
    if (!nearConstructionSite_) return;
    if (eng::Input::GetKeyDown(upgradeButtonCode)) Hub::isNestUpgradePressed = true;
    if (eng::Input::GetKeyDown(repairButtonCode)) Hub::isNestRepairPressed = true;
}

// False covers a refused upgrade or repair as well as an action that does not belong to the nest.
bool PlayerNestBuilder::RunBuildingAction(Action action) {
    if (action == Action::NestUpgrade) return TryUpgrade();
    if (action == Action::NestRepair) return TryRepair();
    return false;
}

bool PlayerNestBuilder::IsCanUpgrade() {
    return nearConstructionSite_ && nearConstructionSite_->IsCanUpgrade();
}

bool PlayerNestBuilder::TryUpgrade() {
    if (!IsCanUpgrade()) return false;
    ConstructionSite* site = nearConstructionSite_;
    // The callback drops the site it is given, because MaxUpgradeNestEvent carries no argument.
    if (!site->TryUpgrade([this](ConstructionSite& cs) { OnMaxUpgrade(&cs); })) return false;
    site->TeleportThrough(teleportBeh_.Get());
    UpgradeNestEvent.Emit(site);
    const BuildingChangeQEA args(site->Type());
    Hub::FireQuestEvent(QuestEventType::UpgradeBuilding, &args);
    Hub::FireAchievementEvent(AchievementType::UpgradeBuilding);
    return true;
}

bool PlayerNestBuilder::IsCanRepair() {
    return nearRepairSite_ && nearRepairSite_->IsCanRepair();
}

bool PlayerNestBuilder::TryRepair() {
    RepairSite* site = nearRepairSite_;
    // site->TryRepair stands last because it is the step that carries out the repair; the tests
    // before it must pass first.
    if (!site || !site->RepairableBuilding() || !site->TryRepair()) return false;
    RepairNestEvent.Emit();
    const BuildingChangeQEA args(site->Type());
    Hub::FireQuestEvent(QuestEventType::RepairBuilding, &args);
    // Without a registered holes manager the repair still counts, and the gain is applied with 0
    // experience.
    const float exp = HolesManager::IsRegistered() ? Managers::holes()->NestRepairExp() : 0.0f;
    PlayerProgressionProcessor::ApplyExpGain(exp, {}, ExperienceSource::General);
    return true;
}
