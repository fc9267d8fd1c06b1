/*
 * Turns a dying creature into the mesh, materials and placement of a corpse. While enabled it
 * listens for death animations and records the layer and state of its own; TryBake later uses them
 * to put the animator in its final pose before baking. The queries and the bake all reach the
 * creature through a brain that is looked up on first use.
 */
#include "game/creatures/corpse_source.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/creature_pose_baker.hpp"
#include "game/creatures/death_state_notifier.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/enemy_level_data.hpp"

// Only a found brain is cached; after a miss the next call searches the parents again.
AIBrain* CorpseSource::Brain() const {
    if (!aiBrain) aiBrain = GetComponentInParent<AIBrain>(true);
    return aiBrain;
}

eng::Animator* CorpseSource::Animator() const {
    AIBrain* brain = Brain();
    eng::GameObject* model = brain ? brain->ModelObj() : nullptr;
    return model ? model->GetComponentInParent<eng::Animator>(true) : nullptr;
}

bool CorpseSource::IsCorpseEnabled() const {
    return spawnCorpse && isActiveAndEnabled();
}

bool CorpseSource::IsEdibleCorpse() const {
    const AIBrain* brain = Brain();
    const EnemyLevelData* data = brain ? brain->EnemyLevelData() : nullptr;
    return data && data->Archetype && data->Archetype->IsEdibleCorpse();
}

AIType CorpseSource::SourceAIType() const {
    const AIBrain* brain = Brain();
    return brain ? brain->type : AIType::None;
}

void CorpseSource::OnEnable() {
    // Cleared on every enable so that a reused creature cannot be posed with the death state of
    // its previous life.
    deathAnimationLayerIndex = -1;
    deathAnimationStateHash = 0;
    deathStarted_ = DeathStateNotifier::DeathAnimationStarted().Connect(
        [this](DeathStateNotifier&, const DeathStateNotifier::DeathAnimationEventArgs& a) {
            // The event is shared by all creatures, so deaths played on other animators are
            // filtered out.
            if (!a.Animator || a.Animator != Animator()) return;
            deathAnimationLayerIndex = a.LayerIndex;
            deathAnimationStateHash = a.StateHash;
        });
}

void CorpseSource::OnDisable() {
    deathStarted_.Disconnect();
}

void CorpseSource::PoseAtDeathEnd(eng::Animator& animator) {
    const eng::AnimatorCullingMode culling = animator.cullingMode;
    // A culled animator may skip writing its bones, which would bake a stale pose. The previous
    // mode is put back at the end.
    animator.cullingMode = eng::AnimatorCullingMode::AlwaysAnimate;
    if (deathAnimationLayerIndex >= 0 && deathAnimationStateHash != 0) {
        // Normalized time 1 is the end of the state, and the zero-length update applies that pose
        // without advancing time.
        animator.Play(deathAnimationStateHash, deathAnimationLayerIndex, 1.0f);
        animator.Update(0.0f);
    } else {
        animator.Update(unknownDeathAdvance);
    }
    animator.cullingMode = culling;
}

bool CorpseSource::TryBake(std::unique_ptr<BakedMesh>& mesh,
                           std::vector<eng::render::Material>& materials, eng::Vec3& position,
                           eng::Quat& rotation, int& layer) {
    // The outputs get defined values before the first early return: this object's own placement,
    // no mesh and no materials. On success the model's placement replaces them.
    position = transform()->position();
    rotation = transform()->rotation();
    layer = gameObject()->layer();
    mesh.reset();
    materials.clear();
    if (!IsCorpseEnabled()) return false;
    AIBrain* brain = Brain();
    eng::GameObject* model = brain ? brain->ModelObj() : nullptr;
    const auto parts =
        brain ? brain->Look().Parts() : std::vector<eng::render::PrimitiveRenderer*>{};
    if (!model || parts.empty()) {
        eng::Log::Warning("CorpseSource: SkinnedMeshRenderer not found.");
        return false;
    }
    if (eng::Animator* animator = Animator(); animator && animator->runtimeAnimatorController())
        PoseAtDeathEnd(*animator);
    mesh = CreaturePoseBaker::Bake(*model->transform(), parts);
    // One material per part, in the same order as the parts passed to the bake.
    for (const auto* part : parts)
        materials.push_back(part->material);
    position = model->transform()->position();
    rotation = model->transform()->rotation();
    layer = model->layer();
    return true;
}
