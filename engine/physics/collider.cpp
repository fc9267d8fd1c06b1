/*
 * Ties a collider component to the physics system and to the Bullet object it owns: enabling
 * registers it, while disabling or destruction takes it out again. Bounds and ray queries read the
 * Bullet object's shape and pose directly, so they answer for the last sync and not for a
 * transform edited since. Questions about the attached body go through one summary of the
 * surrounding hierarchy, either kept or gathered on demand. World triangles instead come from the
 * current transform, and the field checks clamp bad values in place while reporting them.
 */
#include "engine/physics/collider.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/collider_body.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"

namespace eng {
namespace {
constexpr const char* kNegativeClamped = " is negative; clamped to 0";

// Uses %g so that messages stay short: -0.5 prints as "-0.5", not "-0.500000". The longest float
// in this form fits easily in the buffer.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

Collider::Collider() : body_(std::make_unique<detail::ColliderBody>()) {
    // The back pointer leads from a Bullet object to its collider, so it must stay valid for as
    // long as the object can be found in the world.
    body_->object.setUserPointer(this);
}

Collider::~Collider() {
    // The registry index is tested first, so a collider that was never registered, or was already
    // removed, does not touch the physics system here.
    if (registryIndex_ >= 0) PhysicsSystem::Get().Remove(this, false, false);
}

Collider::Attachment Collider::ReadAttachment() const {
    Attachment a;
    a.rigidbody = GetComponentInParent<Rigidbody>();
    a.object = a.rigidbody ? a.rigidbody->gameObject() : gameObject();
    a.underController = GetComponentInParent<CharacterController>() != nullptr;
    // Callback bits are merged from both sides: this object's components and, when the rigidbody
    // sits on a parent, that object's too. The second loop is skipped when both are the same
    // object.
    if (GameObject* own = gameObject())
        for (auto& c : own->components())
            a.callbacks |= c->callbackBits();
    if (a.object && a.object != gameObject())
        for (auto& c : a.object->components())
            a.callbacks |= c->callbackBits();
    return a;
}

// The kept attachment while the system vouches for it, else read afresh.
Collider::Attachment Collider::attachment() const {
    if (registryIndex_ >= 0 && PhysicsSystem::Get().AttachmentsCurrent()) return attachment_;
    return ReadAttachment();
}

Rigidbody* Collider::attachedRigidbody() const {
    return attachment().rigidbody;
}

GameObject* Collider::attachedObject() const {
    return attachment().object;
}

uint32_t Collider::sideCallbacks() const {
    return attachment().callbacks;
}

bool Collider::isInWorld() const {
    return body_->inWorld;
}

Bounds Collider::bounds() const {
    // Without a place in the world the Bullet pose and shape cannot be relied on, so the result is
    // a box of no size at the transform's position.
    if (!body_->inWorld) return {transform() ? transform()->position() : Vec3{}, {}};
    btVector3 lo, hi;
    body_->object.getCollisionShape()->getAabb(body_->object.getWorldTransform(), lo, hi);
    return Bounds::FromMinMax(detail::FromBt(lo), detail::FromBt(hi));
}

Vec3 Collider::ClosestPointOnBounds(Vec3 position) const {
    return bounds().ClosestPoint(position);
}

bool Collider::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance) const {
    Vec3 dir = direction.Normalized();
    // Writing the test as !(maxDistance > 0) also turns away NaN. On every false return `hit`
    // keeps what the caller had in it.
    if (!body_->inWorld || dir.SqrLength() == 0.0f || !(maxDistance > 0.0f)) return false;
    Bounds b = bounds();
    // No point of the box lies farther from the origin than this, so shortening the ray loses no
    // hit and turns an infinite maxDistance into a finite end point. With the centre 10 away and
    // extents of length 2, the reach is 13.
    float reach = Distance(origin, b.center) + b.extents.Length() + 1.0f;
    float len = std::min(maxDistance, reach);
    btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + dir * len);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btTransform tf(btQuaternion::getIdentity(), from), tt(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(tf, tt, &body_->object, body_->object.getCollisionShape(),
                                    body_->object.getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    hit = {};
    hit.collider = const_cast<Collider*>(this);
    hit.point = detail::FromBt(cb.m_hitPointWorld);
    hit.normal = detail::FromBt(cb.m_hitNormalWorld).Normalized();
    // The fraction is relative to the shortened ray, so it is scaled by len, not maxDistance: 0.5
    // of a ray cut to 13 is 6.5.
    hit.distance = cb.m_closestHitFraction * len;
    return true;
}

void Collider::AppendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    if (isTrigger || !transform()) return;
    std::vector<Vec3> local;
    std::vector<int> tris;
    AppendLocalTriangles(local, tris);
    const Mat4 m = transform()->localToWorldMatrix();
    const Vec3 s = transform()->lossyScale();
    // An odd number of negative scale axes turns the winding inside out. A scale of (-1, 1, 1)
    // counts as mirrored, (-1, -1, 1) does not.
    const bool mirrored = s.x * s.y * s.z < 0.0f;
    // Taken before any vertex is added, so the new indices skip the caller's existing vertices.
    // With 8 already there, triangle 0, 1, 2 becomes 8, 9, 10, or 8, 10, 9 when mirrored, which
    // keeps the faces pointing outwards.
    const int base = static_cast<int>(verts.size());
    for (Vec3 v : local)
        verts.push_back(m.MultiplyPoint(v));
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        indices.push_back(base + tris[i]);
        indices.push_back(base + tris[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + tris[mirrored ? i + 1 : i + 2]);
    }
}

void Collider::Refresh() {
    PhysicsSystem::Get().SyncOne(this, true);
}

void Collider::OnEnable() {
    PhysicsSystem::Get().Add(this);
}

void Collider::OnDisable() {
    // Disabled or destroyed alone (its object stays): its own object hears the exits too.
    GameObject* go = gameObject();
    const bool ownSide = go && go->activeInHierarchy() && !go->IsDestroyRequested();
    PhysicsSystem::Get().Remove(this, ownSide);
}

void Collider::ReportError(const std::string& problem) const {
    std::string path = transform() ? transform()->Path() : GetName();
    const std::string file = SceneLoader::SourceFile(gameObject());
    Log::Error((file.empty() ? "" : file + ": ") + "Collider '" + path + "' (" + TypeName() +
               "): " + problem);
}

bool Collider::CheckNonNegative(float& value, const char* field) const {
    // NaN fails the first comparison and infinity the second, so both end up as 0 like a negative
    // value.
    if (value >= 0.0f && std::isfinite(value)) return true;
    ReportError(std::string(field) + " " + Num(value) + kNegativeClamped);
    value = 0.0f;
    return false;
}

bool Collider::CheckNonNegative(Vec3& value, const char* field) const {
    if (value.x >= 0 && value.y >= 0 && value.z >= 0 && detail::Finite(value)) return true;
    ReportError(std::string(field) + " (" + Num(value.x) + ", " + Num(value.y) + ", " +
                Num(value.z) + ")" + kNegativeClamped);
    // Only the offending components are replaced: (-1, 2, NaN) becomes (0, 2, 0).
    auto fix = [](float v) { return v >= 0.0f && std::isfinite(v) ? v : 0.0f; };
    value = {fix(value.x), fix(value.y), fix(value.z)};
    return false;
}

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

}  // namespace eng
