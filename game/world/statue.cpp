/*
 * Shows a statue's model once its level is 0 or more and lets one kind pay food on upgrade, doing
 * nothing where the model or manager is absent.
 */
#include "game/world/statue.hpp"

#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/world/holes_manager.hpp"

void Statue::UpdateState() {
    eng::GameObject* model = myMeshObj.Get();
    if (!model) return;
    const bool built = CurUpgrade() >= 0;
    if (model->activeSelf() != built) model->SetActive(built);
}

void MoneybagStatue::OnUpgrade() {
    if (!HolesManager::IsRegistered()) return;
    HolesManager* holes = Managers::holes();
    holes->AddExtraFoodPoints(holes->MoneybagFoodReward(), ResourceAddedReason::BuildingReward);
}
