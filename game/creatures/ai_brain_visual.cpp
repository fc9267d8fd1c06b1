/*
 * Controls how the creature is shown: which model it uses, its materials, and when it is hidden or
 * see-through. The model is resolved first, then its default look is cached, then the spawn look
 * is applied, because each step reads what the one before stored. Two endless routines follow: one
 * hides a distant patrolling creature, the other swaps between opaque and see-through materials.
 * They meet in isRenderDisabled, which also pauses the patrol routines.
 */
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/math.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawner.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/enemy_level_data.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/player/player_graphic_root.hpp"

namespace {
// Below this product of lengths at least one vector is practically zero and the angle between them
// means nothing.
constexpr float kDegenerate = 1e-15f;
constexpr float kMaxHeadingDifference = 20.0f;
constexpr float kMaxAngleToPlayer = 30.0f;
constexpr float kDefaultSimulationRange = 50.0f;

bool HoldsRenderer(eng::GameObject* go) {
    return go->GetComponentInChildren<eng::render::PrimitiveRenderer>(true) != nullptr;
}
}  // namespace

// A lone child is taken as the model even without a renderer; among several, the first that holds
// one wins. With no match modelObj stays null, which the methods here allow for.
void AIBrain::ResolveGraphicReferences() {
    modelObj = nullptr;
    eng::GameObject* graphic = graphicGo.Get();
    if (!graphic) return;
    eng::Transform* root = graphic->transform();
    if (root->childCount() == 1) {
        modelObj = root->GetChild(0)->gameObject();
        return;
    }
    for (int i = 0; i < root->childCount(); ++i)
        if (eng::GameObject* child = root->GetChild(i)->gameObject(); HoldsRenderer(child)) {
            modelObj = child;
            return;
        }
}

void AIBrain::CacheDefaultVisual() {
    look_.Cache(modelObj.Get());
    // Only x is kept, and EnableRender applies it to all three axes, so the model's scale has to
    // be uniform.
    if (eng::GameObject* model = modelObj.Get()) startScale = model->transform()->localScale().x;
}

void AIBrain::ApplySpawnVisual() {
    const EnemyArchetype* arch = enemyLevelData ? enemyLevelData->Archetype : nullptr;
    const EnemyArchetype::EnemyVisual* visual = arch ? arch->TryGetRandomVisual() : nullptr;
    // Without an archetype visual this clears the see-through material, and
    // StartPresentationRoutines then starts no occlusion routine.
    look_.SetTransparentMaterial(visual ? visual->transparentMaterial : std::nullopt);
    ApplyOpaqueVisual(visual ? visual->materials : look_.DefaultMaterials());
}

void AIBrain::ApplyOpaqueVisual(const CreatureLook::Materials& materials) {
    look_.ApplyOpaque(materials);
}

void AIBrain::ApplyCurrentOpaqueVisual() {
    look_.ApplyCurrentOpaque();
}

void AIBrain::ApplyTransparentVisual() {
    look_.ApplyTransparent();
}

void AIBrain::EnableRender() {
    if (eng::GameObject* model = modelObj.Get()) {
        model->transform()->SetLocalScale(eng::Vec3::One() * startScale);
        model->SetActive(true);
    }
    if (_animator) _animator->SetEnabled(true);
    if (_navAgent) _navAgent->SetEnabled(true);
    isRenderDisabled = false;
}

void AIBrain::DisableRender() {
    if (eng::GameObject* model = modelObj.Get()) model->SetActive(false);
    if (_animator) _animator->SetEnabled(false);
    if (_navAgent) _navAgent->SetEnabled(false);
    isRenderDisabled = true;
}

// Acts only in PATROL, so a creature is not hidden in the middle of a fight. At a range of 50, a
// distance of 50 still counts as near.
void AIBrain::UpdateRenderState() {
    if (cur_state != AI_State::PATROL || !hasTarget_) return;
    const AISpawner* spawner = AISpawner::Active();
    const float range = spawner ? spawner->SimulationRange() : kDefaultSimulationRange;
    const bool far = DistanceToTarget() > range;
    if (far && !isRenderDisabled)
        DisableRender();
    else if (!far && isRenderDisabled)
        EnableRender();
}

// True when the creature is behind the player and heading much the same way. Headings 15 degrees
// apart with the player 25 degrees off the creature's forward pass; headings 25 degrees apart
// fail.
bool AIBrain::IsTransparent() const {
    if (!NpcManager::Tuning().OcclusionTransparency()) return false;
    const eng::Vec3 forward = transform()->forward();
    const PlayerGraphicRoot* root = playerGraphicRoot.Get();
    const eng::Vec3 playerForward = root ? root->Forward() : eng::Vec3{};
    // Without a player graphic root the forward is zero, so this test is skipped and only the
    // direction to the player decides.
    if (forward.Length() * playerForward.Length() >= kDegenerate &&
        eng::Angle(forward, playerForward) > kMaxHeadingDifference)
        return false;
    const eng::Vec3 toPlayer = TargetPos() - transform()->position();
    if (toPlayer.Length() * forward.Length() < kDegenerate) return true;
    return eng::Angle(forward, toPlayer) < kMaxAngleToPlayer;
}

eng::Task<void> AIBrain::RenderDisabling() {
    while (true) {
        UpdateRenderState();
        // The interval is picked after the update, so a creature that was just hidden is checked
        // at the quick rate straight away and reappears promptly.
        co_await eng::WaitForSeconds(isRenderDisabled ? hiddenRenderCheckInterval
                                                      : renderDistCheckInterval);
    }
}

eng::Task<void> AIBrain::OcclusionTransparencyProcessing() {
    while (true) {
        // Waiting at the top means the continue below still suspends on every pass; a wait at the
        // end would be skipped while hidden and the loop would spin.
        co_await eng::WaitForSeconds(NpcManager::Tuning().OcclusionCheckInterval());
        if (isRenderDisabled) continue;
        const bool wanted = IsTransparent();
        // Materials are swapped only when the wanted look differs from the applied one.
        if (wanted && !look_.IsTransparentApplied())
            ApplyTransparentVisual();
        else if (!wanted && look_.IsTransparentApplied())
            ApplyCurrentOpaqueVisual();
    }
}

// Stops both routines first, so a repeated call never leaves two of a kind running. The spawn look
// must already be set, as its see-through material decides whether the second one starts.
void AIBrain::StartPresentationRoutines() {
    renderRoutine_.Stop();
    occlusionRoutine_.Stop();
    renderRoutine_ = StartRoutine(RenderDisabling());
    if (look_.TransparentMaterial())
        occlusionRoutine_ = StartRoutine(OcclusionTransparencyProcessing());
}
