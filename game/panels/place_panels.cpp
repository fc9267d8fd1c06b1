/*
 * Decides when and where markers for water places, scene changes and hole entrances show. Position
 * and distance queries go through shared helpers that accept a null target. Each
 * DefineTargetActiveState narrows the answer by target type and hierarchy state, and the water and
 * scene-change kinds also test the player's location bits. Player, child and quest state is read
 * afresh on each call, so a marker's answer can change between two calls.
 */
#include "game/panels/place_panels.hpp"

#include <limits>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/utils/camera_utils.hpp"
#include "game/panels/panel_world.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "game/progression/quest_behaviour.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/progression/quest_spawner.hpp"

namespace {
// Stands for "no limit" and is tested by equality before a range is squared, since its square
// would overflow a float.
constexpr float kUnlimited = std::numeric_limits<float>::max();

eng::Vec3 PositionOf(ExternalPanel::Target* t) {
    return t ? t->transform()->position() : eng::Vec3{};
}
float SqrDistance(ExternalPanel::Target* t) {
    return t ? PanelWorld::SqrDistanceFromCamera(PositionOf(t)) : kUnlimited;
}
// Without a player manager the result is 0, which fails every mask test.
int CurLocationBits() {
    if (!ManagerSingleton<PlayerManager>::IsRegistered()) return 0;
    return static_cast<int>(ManagerSingleton<PlayerManager>::Instance()->CurLocation());
}
bool ActiveInHierarchy(ExternalPanel::Target* t) {
    return t && t->gameObject()->activeInHierarchy();
}

// Looks one level into a chain: the quest's own id is checked first, then the id of the chain's
// current step.
bool IsThirstQuest(const IQuest* quest) {
    if (!quest) return false;
    if (quest->Id() == QuestId::SatisfyThirst) return true;
    const auto* chain = dynamic_cast<const QuestChainBehaviour*>(quest);
    const QuestBehaviour* step = chain ? chain->CurQuest() : nullptr;
    return step && step->Id() == QuestId::SatisfyThirst;
}

bool AnyChildNeedsWater() {
    if (!PlayerComponentCache::HasPlayer()) return false;
    auto* family = PlayerComponentCache::Get<PlayerFamilyController>();
    if (!family) return false;
    for (const ChildFollower* child : family->Children())
        if (child && child->IsWaterNeed()) return true;
    return false;
}
}  // namespace

bool WaterLocationPanel::IsWaterNeed() const {
    // Hydration is scaled to percent before comparing: with a threshold of 25, 0.24 gives 24 and
    // counts as thirst, while 0.25 does not.
    if (ManagerSingleton<PlayerManager>::IsRegistered() &&
        ManagerSingleton<PlayerManager>::Instance()->CurHydration() * 100 <
            thirstVisibilityThresholdPercent)
        return true;
    if (AnyChildNeedsWater()) return true;
    QuestSpawner* quests = QuestSpawner::Current();
    return quests && IsThirstQuest(quests->CurQuest());
}

eng::Vec3 WaterLocationPanel::GetTargetPosition(Target* target) {
    return PositionOf(target);
}

float WaterLocationPanel::GetSqrDistanceToCamera(Target* target) {
    return SqrDistance(target);
}

float WaterLocationPanel::GetGraphicRangeOfTarget(Target* target) {
    // A water need lifts the range limit altogether; otherwise the target's authored range holds,
    // and a target of another type gets 0.
    if (IsWaterNeed()) return kUnlimited;
    auto* water = dynamic_cast<WaterLocationTarget*>(target);
    return water ? water->VisibilityRange : 0;
}

bool WaterLocationPanel::DefineTargetActiveState(Target* target) {
    auto* water = dynamic_cast<WaterLocationTarget*>(target);
    if (!water || !Tolmek::CameraUtils::MainCamera() || !ActiveInHierarchy(water)) return false;
    // Compared as a whole value, not as a mask, so the player must be in exactly the target's
    // location.
    if (CurLocationBits() != static_cast<int>(water->Location)) return false;
    const float d = GetSqrDistanceToCamera(water);
    // Distances are compared squared: with a hide distance of 5, a place at squared distance 16 is
    // hidden and one at 25 is not.
    if (d < water->HideWithinDistance * water->HideWithinDistance) return false;
    const float range = GetGraphicRangeOfTarget(water);
    return range == kUnlimited || d <= range * range;
}

void LocationChangePanel::OnSpawn(Target*) {
    if (!locationIcon) return;
    // The sprite shows the destination, so being in the forest selects the house sprite. It is
    // chosen on spawn and not updated here afterwards.
    const bool inForest = (CurLocationBits() & forestMask) != 0;
    locationIcon->sprite = inForest ? houseLocationSprite : forestLocationSprite;
}

eng::Vec3 LocationChangePanel::GetTargetPosition(Target* target) {
    return PositionOf(target);
}

float LocationChangePanel::GetSqrDistanceToCamera(Target* target) {
    return SqrDistance(target);
}

bool LocationChangePanel::DefineTargetActiveState(Target* target) {
    if (!dynamic_cast<SceneChangeTrigger*>(target) || !ActiveInHierarchy(target)) return false;
    if (!ExternalPanel::DefineTargetActiveState(target)) return false;
    auto* teleporter =
        PlayerComponentCache::HasPlayer() ? PlayerComponentCache::Get<PlayerTeleporter>() : nullptr;
    // Once the teleporter can change the scene the marker gives way; without a teleporter there is
    // no marker either.
    if (!teleporter || teleporter->CanChangeScene()) return false;
    const int at = CurLocationBits();
    // The forest must match exactly, while one shared bit is enough for the hole mask: the default
    // 224 is 32 + 64 + 128.
    return at == static_cast<int>(LocationType::Forest) || (at & houseHoleMask) != 0;
}

eng::Vec3 HoleEnterPanel::GetTargetPosition(Target* target) {
    return PositionOf(target);
}

float HoleEnterPanel::GetSqrDistanceToCamera(Target* target) {
    return SqrDistance(target);
}

float HoleEnterPanel::GetGraphicRangeOfTarget(Target*) {
    return kUnlimited;
}

bool HoleEnterPanel::DefineTargetActiveState(Target* target) {
    return dynamic_cast<Teleport*>(target) && ActiveInHierarchy(target);
}
