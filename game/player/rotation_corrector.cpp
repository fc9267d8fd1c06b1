/*
 * Gathers the distinct normals of controller hits, folds them into one wanted up direction in
 * LateUpdate, and turns the object towards it in the next Update.
 */
#include "game/player/rotation_corrector.hpp"

#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "game/player/player_surface_math.hpp"

using eng::Quat;
using eng::Vec3;

void RotationCorrector::Start() {
    correctionMask_ = eng::Layers::GetMask(CorrectionMask);
    groundMask_ = eng::Layers::GetMask(GroundMask);
    if (auto* cc = GetComponent<eng::CharacterController>())
        connections += cc->controllerColliderHit.Connect(
            [this](const eng::ControllerColliderHit& hit) { OnControllerHit(hit); });
}

void RotationCorrector::OnControllerHit(const eng::ControllerColliderHit& hit) {
    eng::GameObject* go = hit.gameObject();
    if (!go || ((1 << go->layer()) & correctionMask_) == 0) return;
    // Near-equal normals count once, so several hits on one flat surface do not outweigh a single
    // hit on another.
    for (const Vec3& n : normals_)
        if (eng::ApproxEqual(n, hit.normal)) return;
    normals_.push_back(hit.normal);
}

void RotationCorrector::Update() {
    const Quat cur = transform()->rotation();
    // The correction is applied on the left, in world space, and carries the current up onto the
    // wanted normal.
    const Quat target = Quat::FromToRotation(cur * Vec3::Up(), calcNormal_) * cur;
    transform()->SetRotation(Quat::Slerp(cur, target, lerpSpeed).Normalized());
}

void RotationCorrector::LateUpdate() {
    const eng::Transform* c = center.Get();
    const Vec3 origin = c ? c->position() : transform()->position();
    const bool rayHit = eng::Physics::Raycast(origin, -transform()->up(), 1.0f, correctionMask_);
    if (!normals_.empty() || rayHit) {
        Vec3 sum{};
        for (const Vec3& n : normals_)
            sum += n;
        // A ray hit without contacts also ends here with a zero sum, so the last normal stays
        // instead of jumping to world up.
        if (sum.SqrLength() == 0.0f) return;
        calcNormal_ = PlayerSurfaceMath::LimitTilt(sum, rotateLimit);
    } else {
        calcNormal_ = Vec3::Up();
    }
    normals_.clear();
}
