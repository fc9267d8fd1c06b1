#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace eng {

// Position, rotation and scale relative to the parent, plus the child list (in sibling order).
// World values are derived on read. Every change to the local values or to the parent is noted
// in one change list (each transform once, until the list is taken; a destroyed transform leaves
// it), so that systems mirroring world poses re-read only the moved subtrees. A new parent, or a
// component added to or removed from the object, also marks the transform restructured and
// advances RestructureCount(), so that systems caching what lies above or beside an object (its
// rigidbody, its listeners) refresh only those subtrees.
class Transform final : public Component {
  public:
    ~Transform() override;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Changed();
    }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = q;
        Changed();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Changed();
    }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const;
    void SetPositionAndRotation(Vec3 p, Quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }
    void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees)); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(Vec3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }

    Transform* parent() const { return parent_; }
    // Moves this object under `parent` (null: to the scene root). With worldPositionStays the
    // world position and rotation are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A child by path "A/B/C" (names, inactive included).
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;
    // "Root/Child/Grandchild".
    std::string Path() const;

    // Moves the transforms changed since the last call into `out` (replacing its content); those
    // among them that were restructured also go to `restructured` (replacing its content).
    static void TakeChanged(std::vector<Transform*>& out,
                            std::vector<Transform*>* restructured = nullptr);
    // Notes that the object's component list changed.
    void NoteRestructured() {
        restructured_ = true;
        ++RestructureCounter();
        Changed();
    }
    // Advances at every reparenting and every component added or removed anywhere.
    static uint64_t RestructureCount() { return RestructureCounter(); }
    // Every change above also takes a new stamp from one rising count: a world pose read when
    // CurrentStamp() was s still holds while WorldStamp() (the newest along the parent chain)
    // is at most s.
    uint64_t WorldStamp() const;
    static uint64_t CurrentStamp() { return s_stamp; }

  private:
    friend class GameObject;
    friend class World;
    void Changed() {
        stamp_ = ++s_stamp;
        if (changedSlot_ < 0) NoteChanged();
    }
    void NoteChanged();
    static uint64_t& RestructureCounter();
    static inline uint64_t s_stamp = 0;
    uint64_t stamp_ = ++s_stamp;
    bool restructured_ = false;  // parent or component list changed since the list was taken
    int changedSlot_ = -1;       // position in the change list, -1 when not in it
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace eng
