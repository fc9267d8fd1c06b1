/*
 * Answers position, distance and range queries for a panel over a potential spouse, and picks the
 * icons for a panel over a family follower. The follower panel connects Refresh to the family's
 * and the child's signals at spawn. Each Refresh reduces the current state to one word in face_,
 * and icon visibility follows from that word, so Face() and the visuals agree. Despawning drops
 * the connections and the follower.
 */
#include "game/panels/family_panels.hpp"

#include <limits>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/family/child_progression_processor.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/potential_spouse.hpp"
#include "game/panels/panel_world.hpp"
#include "game/ui/ui_manager.hpp"

namespace {
constexpr float kUnlimited = std::numeric_limits<float>::max();

FamilyManager* Family() {
    return ManagerSingleton<FamilyManager>::IsRegistered()
               ? ManagerSingleton<FamilyManager>::Instance()
               : nullptr;
}
// Calls SetActive only on a real change; a null object is ignored, so unassigned icons need no
// check by the caller.
void Show(eng::GameObject* go, bool v) {
    if (go && go->activeSelf() != v) go->SetActive(v);
}
void Show(eng::ui::Image* img, bool v) {
    if (img) Show(img->gameObject(), v);
}
}  // namespace

eng::Vec3 PotentialSpousePanel::GetTargetPosition(Target* target) {
    return target ? target->transform()->position() : eng::Vec3{};
}

float PotentialSpousePanel::GetSqrDistanceToCamera(Target* target) {
    return target ? PanelWorld::SqrDistanceFromCamera(GetTargetPosition(target)) : kUnlimited;
}

float PotentialSpousePanel::GetGraphicRangeOfTarget(Target*) {
    FamilyManager* family = Family();
    // The fixed range applies while no family manager is registered.
    return family ? family->potentialSpouseGraphicRange : 60.0f;
}

std::string FamilyMemberPanel::Face() const {
    return face_;
}

void FamilyMemberPanel::OnSpawn(Target* target) {
    auto* follower = dynamic_cast<FamilyFollower*>(target);
    // A target that is not a follower leaves this null; Refresh then shows the satiety demand or
    // nothing.
    follower_ = follower;
    if (FamilyManager* family = Family()) {
        connections_ += family->FamilySatietyChanged.Connect([this] { Refresh(); });
        connections_ += family->ChildStageChanged.Connect([this] { Refresh(); });
    }
    if (auto* child = dynamic_cast<ChildFollower*>(follower))
        connections_ += child->ChildNeedChanged.Connect([this] { Refresh(); });
    Refresh();
}

void FamilyMemberPanel::OnDespawn() {
    // The handlers capture this panel, so they must go at despawn; otherwise a later spawn would
    // add a second set beside them.
    connections_.Clear();
    follower_.Reset();
}

void FamilyMemberPanel::Refresh() {
    auto* child = dynamic_cast<ChildFollower*>(follower_.Get());
    const bool growing = child && child->IsGrowing();
    // A follower that is not a growing child counts as having no need, which ends in "none" below
    // unless satiety is empty.
    const ChildNeed need = growing ? child->CurNeed() : ChildNeed::None;
    FamilyManager* family = Family();
    UIManager* ui = PanelWorld::Ui();
    ItemType food = ItemType::None;
    AIType prey = AIType::None;
    // The order sets the priority: empty family satiety hides any child need, and "teach" is what
    // remains when a need is neither hunt, food nor water.
    if (family && family->IsFamilySatietyEmpty())
        face_ = "satiety";
    else if (need == ChildNeed::None)
        face_ = growing ? "role" : "none";
    else if (ChildProgressionProcessor::TryGetHuntTargetType(need, prey))
        face_ = "hunt";
    else if (ChildProgressionProcessor::TryGetFoodType(need, food))
        face_ = "food";
    else if (need == ChildNeed::WATER)
        face_ = "water";
    else
        face_ = "teach";
    const bool demand = face_ != "role" && face_ != "none";
    Show(roleIconPanel.Get(), face_ == "role");
    Show(demandPanel.Get(), demand);
    Show(satietyDemandIcon.Get(), face_ == "satiety");
    // The teaching sign accompanies hunt, food and water too; for "teach" it is the only icon lit
    // inside the demand.
    Show(teachSignIcon.Get(), demand && face_ != "satiety");
    Show(huntDemandIcon.Get(), face_ == "hunt");
    Show(specialFoodDemandIcon.Get(), face_ == "food" || face_ == "water");
    if (huntDemandIcon && face_ == "hunt" && ui)
        if (const UIManager::NpcUiInfo* info = ui->FindNpcUiInfo(prey))
            huntDemandIcon->sprite = info->sprite;
    if (specialFoodDemandIcon && face_ == "food" && ui)
        if (const UIManager::ItemUiInfo* info = ui->FindItemUiInfo(food))
            specialFoodDemandIcon->sprite = info->sprite;
    if (specialFoodDemandIcon && face_ == "water") specialFoodDemandIcon->sprite = thirstIcon;
}

eng::Vec3 FamilyMemberPanel::GetTargetPosition(Target* target) {
    return target ? target->transform()->position() : eng::Vec3{};
}

eng::Vec3 FamilyMemberPanel::GetWorldPositionOffset(Target* target) {
    auto* follower = dynamic_cast<FamilyFollower*>(target);
    eng::GameObject* graphic = follower ? follower->graphicRoot.Get() : nullptr;
    // The offset shrinks or grows with the graphic: at a y scale of 0.5, an offset of (0, 1, 0)
    // becomes (0, 0.5, 0).
    const float scale = graphic ? graphic->transform()->localScale().y : 1.0f;
    return offset * scale;
}

float FamilyMemberPanel::GetSqrDistanceToCamera(Target* target) {
    return target ? PanelWorld::SqrDistanceFromCamera(GetTargetPosition(target)) : kUnlimited;
}

float FamilyMemberPanel::GetGraphicRangeOfTarget(Target*) {
    return kUnlimited;
}

bool FamilyMemberPanel::DefineTargetActiveState(Target* target) {
    // The base class's check is not consulted, so being a follower is enough.
    return dynamic_cast<FamilyFollower*>(target) != nullptr;
}
