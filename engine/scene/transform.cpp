/*
 * Keeps the transform hierarchy: local pose, parent and child links, and sibling order. World
 * values are worked out on demand by walking up the parents, and the world setters convert back to
 * local ones. Changed transforms are gathered in one shared list that TakeChanged hands over and
 * empties, with changedSlot_ recording each one's place in it. SetParent also keeps the scene, the
 * list of roots and the active state in step with the links.
 */
#include "engine/scene/transform.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "engine/scene/world.hpp"

namespace eng {
namespace {

// Never destroyed: transforms may outlive static destruction order.
std::vector<Transform*>& ChangedTransforms() {
    static auto* list = new std::vector<Transform*>();
    return *list;
}

}  // namespace

Transform::~Transform() {
    // Blanks the slot instead of erasing it, because erasing would shift the others and make their
    // changedSlot_ wrong.
    if (changedSlot_ >= 0) ChangedTransforms()[static_cast<size_t>(changedSlot_)] = nullptr;
}

// Expects that the transform is not in the list yet. A second entry would overwrite changedSlot_,
// and the destructor would then leave the first one dangling.
void Transform::NoteChanged() {
    std::vector<Transform*>& list = ChangedTransforms();
    changedSlot_ = static_cast<int>(list.size());
    list.push_back(this);
}

uint64_t& Transform::RestructureCounter() {
    static uint64_t count = 0;
    return count;
}

void Transform::TakeChanged(std::vector<Transform*>& out, std::vector<Transform*>* restructured) {
    out.clear();
    // Swapping empties the shared list without copying and passes the caller's old buffer back for
    // reuse.
    out.swap(ChangedTransforms());
    std::erase(out, nullptr);
    if (restructured) restructured->clear();
    for (Transform* t : out) {
        // Marks the transform as unlisted so that its next change can be noted afresh. The
        // restructured flag is cleared even when the caller did not ask for that list.
        t->changedSlot_ = -1;
        if (t->restructured_ && restructured) restructured->push_back(t);
        t->restructured_ = false;
    }
}

// The newest stamp on the way to the root, since a change to an ancestor moves this transform too.
// With own stamp 5, parent 9 and grandparent 7 the result is 9.
uint64_t Transform::WorldStamp() const {
    uint64_t newest = stamp_;
    for (const Transform* t = parent_; t; t = t->parent_)
        newest = std::max(newest, t->stamp_);
    return newest;
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Only the parent's matrix matters; a transform's own rotation and scale do not move its origin.
Vec3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint(p) : p);
}

Quat Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(Quat q) {
    // World rotation is parent * local, so the local one is the parent's inverse * q, in that
    // order.
    SetLocalRotation(parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q);
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 d = worldPoint - position();
    // Skips points closer than about 1e-6 units (the limit is on the squared length), where there
    // is no usable direction.
    if (d.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

// Counts a transform as a child of itself, which SetParent relies on to refuse itself as parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // Read while the old parent is still linked; after the switch these would give values under
    // the new one.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    GameObject* go = gameObject();
    World& w = World::Get();
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    } else {
        w.DetachRoot(go);
    }
    parent_ = newParent;
    NoteRestructured();
    if (newParent) {
        newParent->children_.push_back(this);
        // Children live in their parent's scene.
        std::function<void(GameObject*)> setScene = [&](GameObject* g) {
            g->scene_ = newParent->gameObject()->scene_;
            for (Transform* c : g->transform()->children_)
                setScene(c->gameObject());
        };
        setScene(go);
    } else {
        // Becoming a root keeps the object in its present scene; the active scene is used only if
        // it has none.
        w.AttachRoot(go, go->scene_ ? go->scene_ : w.ActiveScene());
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // Divides the old world scale by the new parent's: 2 under a parent of 4 becomes 0.5.
        // Where the parent's scale is 0 the world value is kept, which avoids dividing by zero.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        auto safe = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
    }
    // The new parent may be inactive where the old one was not, so the state is worked out again
    // even if the object's own flag is unchanged.
    bool parentActive = !parent_ || parent_->gameObject()->activeInHierarchy();
    go->UpdateActiveInHierarchy(parentActive);
}

// Roots are counted among their scene's root objects. Without a parent or a scene the index is 0.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else if (gameObject()->scene()) {
        for (GameObject* g : gameObject()->scene()->GetRootGameObjects())
            roots.push_back(g->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& v = parent_->children_;
        // Removed before clamping, so the index refers to the list without this one. Moving A in
        // [A, B, C] to 5 clamps to 2 and gives [B, C, A].
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, this);
    } else if (Scene* s = gameObject()->scene()) {
        auto& v = s->roots_;
        v.erase(std::remove(v.begin(), v.end(), gameObject()), v.end());
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, gameObject());
    }
}

void Transform::SetAsLastSibling() {
    // Far beyond a real child count, so the clamp puts it at the end.
    SetSiblingIndex(1 << 30);
}

// Follows child names separated by '/', taking the first match at each level without trying later
// ones of the same name. Empty parts are skipped, so "Arm//Hand" equals "Arm/Hand" and an empty
// path returns this transform.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            const Transform* next = nullptr;
            for (Transform* c : cur->children_)
                if (c->gameObject()->GetName() == part) {
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// Builds the names from the root down, such as "Body/Arm/Hand".
std::string Transform::Path() const {
    std::string p = gameObject()->GetName();
    for (Transform* t = parent_; t; t = t->parent_)
        p = t->gameObject()->GetName() + "/" + p;
    return p;
}

}  // namespace eng
