#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/scene/component.hpp"

namespace eng {

class Rigidbody;
class PhysicsSystem;
namespace detail {
struct ColliderBody;
}

// Base of every collider. While enabled on an active object it is part of the physics world:
// queries hit it (subject to layer masks and the trigger options) and triggers see it. Its
// world pose follows its Transform: a change to its own or an ancestor's transform is picked up
// at the next physics sync (every physics step, the start of each frame phase, or
// Physics::SyncTransforms()), and only moved colliders are re-read. Shape fields and isTrigger
// set in the frame the collider was enabled count from the next sync; later edits count after
// Refresh(), Physics::SyncTransforms() or the next move. Bad shape values (negative sizes,
// broken meshes) are logged as errors naming the object and are clamped, or leave the collider
// out of the world.
class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never blocks a controller.
    bool isTrigger = false;

    // The object of the attached rigidbody (this object or a parent's), else this object.
    GameObject* attachedObject() const;
    Rigidbody* attachedRigidbody() const;
    // The callbacks overridden by the components of this object and of the attached rigidbody's
    // object (detail::CallbackBits): those that trigger messages about this collider reach.
    uint32_t sideCallbacks() const;
    // Currently part of the physics world (enabled, active, with a valid shape).
    bool isInWorld() const;
    // World-space box around the collider as last synced; empty (at the position) while it is
    // not in the world.
    Bounds bounds() const;
    Vec3 ClosestPointOnBounds(Vec3 position) const;
    // A ray against this collider alone (layers and trigger flag ignored).
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance) const;

    // Appends the collider's surface as world-space triangles (three indices each, relative to
    // `verts`; faces wound so that Cross(b - a, c - a) points outwards). Triggers append
    // nothing. Spheres and capsules are approximated with a coarse mesh.
    void AppendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const;

    // Re-reads fields and pose now (after editing mesh or terrain data in place).
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

  protected:
    friend class PhysicsSystem;
    // Builds the Bullet shape into `body` for the current fields and the world scale `scale`,
    // setting body.shape and body.offset. Bad values are logged (ReportError) and clamped;
    // false when no usable shape results.
    virtual bool BuildShape(detail::ColliderBody& body, Vec3 scale) = 0;
    // The fields differ from those the last shape was built from.
    virtual bool ShapeChanged() const = 0;
    // Triangles in the object's local space (before its transform).
    virtual void AppendLocalTriangles(std::vector<Vec3>& verts,
                                      std::vector<int>& indices) const = 0;
    // Shapes of controllers stay upright whatever the object's rotation.
    virtual bool KeepsUpright() const { return false; }
    // "Collider '<path>' (<type>): <problem>".
    void ReportError(const std::string& problem) const;
    // Clamps a negative (or non-finite) value to 0, logging it; true when it was fine.
    bool CheckNonNegative(float& value, const char* field) const;
    bool CheckNonNegative(Vec3& value, const char* field) const;

    detail::ColliderBody* body() const { return body_.get(); }

  private:
    // What lies above and beside the collider, kept while it is registered and refreshed when
    // its subtree is restructured (a new parent, a component added or removed).
    struct Attachment {
        Rigidbody* rigidbody = nullptr;
        GameObject* object = nullptr;
        bool underController = false;  // a character controller on this object or a parent
        uint32_t callbacks = 0;
    };
    Attachment ReadAttachment() const;
    Attachment attachment() const;

    std::unique_ptr<detail::ColliderBody> body_;
    Attachment attachment_;
    int registryIndex_ = -1;  // position in the system's collider list, -1 when not registered
    int listenerIndex_ = -1;  // position in the system's list of colliders whose side listens
    // The transform it was registered under and the next registered collider on it.
    const Transform* registeredOn_ = nullptr;
    Collider* nextOnObject_ = nullptr;
};

}  // namespace eng
