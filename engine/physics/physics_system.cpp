/*
 * Keeps a Bullet collision world in step with the scene's colliders and finds the overlapping
 * trigger pairs at each fixed step. Colliders enter through Add and leave through Remove; in
 * between, sync passes carry changed poses, scales and shapes over to Bullet through SyncCollider.
 * The counter epoch_ moves on with the frame phases: the first query in an epoch syncs all changed
 * transforms, later ones re-read only moving and newly added colliders. Each new pose gets a new
 * stamp, and cached trigger candidates and overlap answers are reused only while their stamps
 * match.
 */
#include "engine/physics/physics_system.hpp"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/collider_body.hpp"
#include "engine/physics/detail/queries.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"

namespace eng {
namespace {

// The broadphase tree is rebuilt from scratch once this many colliders (and at least an eighth
// of all) were added since the last rebuild; in between it grows by insertion.
constexpr size_t kRebuildTreeAfterAdds = 64;
// Past this many changed boxes between two trigger searches, listeners query without looking.
constexpr size_t kMaxChangedBoxes = 64;
constexpr const char* kBadPose =
    "its position, rotation or scale is not a finite number; left out of the physics world until "
    "it is";

// Returning true keeps the broadphase search going. btCollisionWorld stores the collision object
// in m_clientObject when it creates the proxy. The vector is held by reference and must outlive
// the collector.
struct AabbCollector : btBroadphaseAabbCallback {
    explicit AabbCollector(std::vector<const btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

void EraseValue(std::vector<Collider*>& v, Collider* c) {
    std::erase(v, c);
}

// The shape's world pose; upright shapes keep their offset but never rotate.
btTransform ShapePose(const detail::ColliderBody& b, bool upright) {
    // For an object lying on its side with an offset of (0, 1, 0), an upright shape's centre still
    // swings round to the side with the object, while its axes stay those of the world.
    const btTransform pose = detail::ToBt(b.position, b.rotation);
    if (!upright) return pose * b.offset;
    return btTransform(btQuaternion::getIdentity(), pose * b.offset.getOrigin());
}

}  // namespace

PhysicsSystem& PhysicsSystem::Get() {
    // Never destroyed: colliders may outlive static destruction order.
    static PhysicsSystem* instance = new PhysicsSystem();
    // The frame loop forgets its systems when it shuts down; join it again on next use.
    if (!instance->registered_) {
        instance->registered_ = true;
        RegisterSystem(instance);
    }
    return *instance;
}

PhysicsSystem::PhysicsSystem() {
    ResetSettings();
    CreateWorld();
}

// The world keeps raw pointers to the configuration, dispatcher and broadphase, and the broadphase
// one to the pair cache. They are therefore created first and held as members while the world is
// in use.
void PhysicsSystem::CreateWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    pairCache_ = std::make_unique<btNullPairCache>();
    auto broadphase = std::make_unique<btDbvtBroadphase>(pairCache_.get());
    // Nothing reads the broadphase's pairs (triggers query it, the cache is a null one): a moved
    // collider only updates its leaf, without looking for the pairs it would make.
    broadphase->m_deferedcollide = true;
    broadphase_ = std::move(broadphase);
    world_ =
        std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get());
    // SyncCollider refreshes a box itself when its pose changes, so Bullet need not recompute them
    // all.
    world_->setForceUpdateAllAabbs(false);
}

// Run by the constructor and by Shutdown, so a restarted system begins with the same defaults. A
// row of 32 set bits means the layer collides with each of the others and itself.
void PhysicsSystem::ResetSettings() {
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), ~0u);
    autoSyncTransforms = false;
    queriesHitTriggers = true;
}

// Both rows are written to keep the matrix symmetric, which lets Admits look at the trigger's row
// alone. For layers 3 and 5, bit 5 changes in row 3 and bit 3 in row 5.
void PhysicsSystem::SetLayerCollision(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    if (collide) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
}

// Does no syncing itself: the new epoch makes the next PrepareQuery look for changed transforms
// again.
void PhysicsSystem::FrameBegin(float) {
    ++epoch_;
}
void PhysicsSystem::PreLateUpdate(float) {
    ++epoch_;
}

// The sync has to come first, or overlaps would be tested at old poses. Advancing the epoch at the
// end makes the first query after the step sync again.
void PhysicsSystem::FixedStep(float) {
    SyncChanged();
    overlaps_.clear();
    FindTriggerOverlaps(overlaps_);
    tracker_.Step(overlaps_);
    overlaps_.clear();
    ++epoch_;
}

// False once the hierarchy was restructured after the last TakeChangedTransforms, when stored
// attachments may be out of date.
bool PhysicsSystem::AttachmentsCurrent() const {
    return attachmentsSeen_ == Transform::RestructureCount();
}

// Empties the system but keeps the Bullet world for reuse. The colliders themselves live on: an
// index of -1 turns a later Remove or SyncOne into a no-op and lets Add register them again.
void PhysicsSystem::Shutdown() {
    for (Collider* c : colliders_) {
        detail::ColliderBody& b = *c->body_;
        if (b.inWorld) RemoveFromWorld(*c);
        b.fresh = false;
        b.candidates.clear();
        b.candidatesStamp = 0;
        c->registryIndex_ = -1;
        c->listenerIndex_ = -1;
    }
    for (Collider* c : colliders_) {
        c->registeredOn_ = nullptr;
        c->nextOnObject_ = nullptr;
    }
    colliders_.clear();
    listeners_.clear();
    moving_.clear();
    fresh_.clear();
    onTransform_.clear();
    tracker_.Clear();
    pairAnswers_.clear();
    pairAnswersNext_.clear();
    overlaps_.clear();
    // Cleared after the loop above, because RemoveFromWorld notes a box for each collider it takes
    // out.
    changedBoxes_.clear();
    changedBoxesOverflow_ = false;
    triggerQueries_ = 0;
    ResetSettings();
    classifyDirty_ = false;
    registered_ = false;
    ++epoch_;
}

// Within an epoch that is already synced, a static collider whose transform changes is not re-read
// here; it waits for the next epoch, unless autoSyncTransforms is set or SyncAll runs.
void PhysicsSystem::PrepareQuery() {
    if (autoSyncTransforms || syncedEpoch_ != epoch_) {
        SyncChanged();
        return;
    }
    for (size_t i = 0; i < moving_.size(); ++i)
        SyncCollider(*moving_[i], false);
    // Fresh colliders that also move were already read by the loop above.
    for (size_t i = 0; i < fresh_.size(); ++i)
        if (!fresh_[i]->body_->moving) SyncCollider(*fresh_[i], false);
}

void PhysicsSystem::SyncChanged() {
    Reclassify();
    TakeChangedTransforms();
    // A new pass number lets SyncSubtree recognise colliders it has already read, for example when
    // both a parent and its child are in changed_.
    ++syncPass_;
    // With 300 colliders and 500 changed transforms, the 300 are read directly; with 20 changed
    // transforms, only the subtrees below those are walked.
    if (changed_.size() >= colliders_.size()) {
        // Most of the world moved: reading every collider in turn is the cheaper walk.
        for (size_t i = 0; i < colliders_.size(); ++i)
            SyncCollider(*colliders_[i], false);
        FinishSync();
        return;
    }
    if (!onTransform_.empty()) {
        for (Transform* t : changed_)
            SyncSubtree(*t);
    }
    // A new collider may sit on a transform that did not change, so the walk above can miss it.
    for (size_t i = 0; i < fresh_.size(); ++i)
        if (fresh_[i]->body_->syncPass != syncPass_) SyncCollider(*fresh_[i], false);
    FinishSync();
}

// Also catches fields edited on a collider whose transform stayed put, such as isTrigger or a
// replaced mesh array.
void PhysicsSystem::SyncAll() {
    Reclassify();
    TakeChangedTransforms();  // every collider is re-read anyway
    for (size_t i = 0; i < colliders_.size(); ++i)
        SyncCollider(*colliders_[i], false);
    FinishSync();
}

void PhysicsSystem::Reclassify() {
    if (!classifyDirty_) return;
    classifyDirty_ = false;
    for (Collider* c : colliders_)
        Classify(*c);
}

// Attachments are refreshed before colliders are synced, because a new parent can bring a
// rigidbody and so change the moving flag that AddToWorld reads.
void PhysicsSystem::TakeChangedTransforms() {
    Transform::TakeChanged(changed_, &restructured_);
    if (!onTransform_.empty())
        for (Transform* t : restructured_)
            RefreshAttachments(*t);
    attachmentsSeen_ = Transform::RestructureCount();
}

// Calls `visit` for every registered collider on `root` and below it.
template <class Visit>
void PhysicsSystem::ForEachColliderUnder(Transform& root, Visit&& visit) {
    // Depth-first with an explicit stack. walk_ is a member shared by all walks, so `visit` must
    // not start another one; nor may it unlink the collider it is given, whose next pointer is
    // read afterwards.
    walk_.clear();
    walk_.push_back(&root);
    while (!walk_.empty()) {
        Transform* t = walk_.back();
        walk_.pop_back();
        if (auto it = onTransform_.find(t); it != onTransform_.end()) {
            for (Collider* c = it->second; c; c = c->nextOnObject_)
                visit(*c);
        }
        walk_.insert(walk_.end(), t->children().begin(), t->children().end());
    }
}

void PhysicsSystem::RefreshAttachments(Transform& root) {
    // Classify and UpdateListenerList both decide from attachment_, so it is read first.
    ForEachColliderUnder(root, [this](Collider& c) {
        c.attachment_ = c.ReadAttachment();
        Classify(c);
        UpdateListenerList(c);
    });
}

// Every registered collider on `root` and below it, each at most once per sync pass.
void PhysicsSystem::SyncSubtree(Transform& root) {
    ForEachColliderUnder(root, [this](Collider& c) {
        if (c.body_->syncPass == syncPass_) return;
        c.body_->syncPass = syncPass_;
        SyncCollider(c, false);
    });
}

void PhysicsSystem::FinishSync() {
    for (Collider* c : fresh_)
        c->body_->fresh = false;
    fresh_.clear();
    // Later queries in this epoch now take PrepareQuery's short path.
    syncedEpoch_ = epoch_;
    // With 200 colliders the limit is 64 adds, with 1000 it is 125. The cast below relies on
    // CreateWorld making a btDbvtBroadphase.
    if (addsSinceRebuild_ >= std::max(kRebuildTreeAfterAdds, colliders_.size() / 8)) {
        addsSinceRebuild_ = 0;
        static_cast<btDbvtBroadphase*>(broadphase_.get())->optimize();
    }
}

// Pushes the collider onto the front of its transform's linked list. For a transform not yet in
// the map, operator[] creates a null head, which becomes the end of the chain.
void PhysicsSystem::Link(Collider& c) {
    c.registeredOn_ = c.transform();
    Collider*& first = onTransform_[c.registeredOn_];
    c.nextOnObject_ = first;
    first = &c;
}

// Uses only the stored key: the transform may already be gone when its object is destroyed.
void PhysicsSystem::Unlink(Collider& c) {
    auto it = onTransform_.find(c.registeredOn_);
    if (it != onTransform_.end()) {
        // `link` is the address of the pointer that leads to c, whether the map's head or a
        // neighbour's next, so one assignment covers both cases. A list left empty takes its map
        // entry with it.
        Collider** link = &it->second;
        while (*link && *link != &c)
            link = &(*link)->nextOnObject_;
        if (*link) *link = c.nextOnObject_;
        if (!it->second) onTransform_.erase(it);
    }
    c.registeredOn_ = nullptr;
    c.nextOnObject_ = nullptr;
}

// Null and unregistered colliders are ignored.
void PhysicsSystem::SyncOne(Collider* c, bool rebuildShape) {
    if (c && c->registryIndex_ >= 0) SyncCollider(*c, rebuildShape);
}

// Takes the cheapest route that fits: stay out of the world on a bad pose, rebuild the shape, move
// the object, or just change the trigger flag.
void PhysicsSystem::SyncCollider(Collider& c, bool forceRebuild) {
    detail::ColliderBody& b = *c.body_;
    Transform* t = c.transform();
    const Vec3 s = t->lossyScale();
    const Vec3 p = t->position();
    const Quat r = t->rotation().Normalized();
    if (!detail::Finite(p) || !detail::Finite(s) || !std::isfinite(r.x + r.y + r.z + r.w)) {
        // The flag limits the report to once per spell of bad poses.
        if (!b.badPose) c.ReportError(kBadPose);
        b.badPose = true;
        if (b.inWorld) {
            RemoveFromWorld(c);
            ApplyTriggerFlag(c);
        }
        return;
    }
    // A bad pose keeps the collider out of the world, and only the rebuild branch puts it back, so
    // recovery forces that branch.
    if (b.badPose) {
        b.badPose = false;
        forceRebuild = true;
    }
    if (forceRebuild || s != b.scale || c.ShapeChanged()) {
        // Taken out before BuildShape, which can free the shape that the collision object still
        // points at.
        if (b.inWorld) RemoveFromWorld(c);
        b.scale = s;
        b.built = c.BuildShape(b, s);
        b.position = p;
        b.rotation = r;
        if (b.built) {
            b.object.setCollisionShape(b.shape.get());
            b.object.setWorldTransform(ShapePose(b, c.KeepsUpright()));
            // Stamps come from one counter shared by all colliders. A new one voids the candidates
            // and pair answers cached for the old shape or pose.
            b.poseStamp = ++poseStamps_;
            AddToWorld(c);
        }
        ApplyTriggerFlag(c);
        return;
    }
    // A failed build is not retried on each sync: it takes a new scale, a changed shape or a
    // forced rebuild.
    if (!b.built) return;
    if (p != b.position || r != b.rotation) {
        b.position = p;
        b.rotation = r;
        // Noted before and after the move, since a trigger may lose the collider at the old place
        // or gain it at the new one.
        NoteBox(b.object);
        b.object.setWorldTransform(ShapePose(b, c.KeepsUpright()));
        b.poseStamp = ++poseStamps_;
        world_->updateSingleAabb(&b.object);
        NoteBox(b.object);
    }
    if (c.isTrigger != b.trigger) ApplyTriggerFlag(c);
}

// Both kind flags are cleared before one is set, as the collider may have changed kind since it
// was last added. Its box is noted after the insertion, because the proxy that holds the box does
// not exist earlier.
void PhysicsSystem::AddToWorld(Collider& c) {
    detail::ColliderBody& b = *c.body_;
    int flags = b.object.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |=
        b.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    b.object.setCollisionFlags(flags);
    world_->addCollisionObject(&b.object);
    b.inWorld = true;
    NoteBox(b.object);
    ++addsSinceRebuild_;
}

// The box is noted first, because removal destroys the proxy it is read from. A candidatesStamp of
// 0 means there is no usable candidate list.
void PhysicsSystem::RemoveFromWorld(Collider& c) {
    NoteBox(c.body_->object);
    world_->removeCollisionObject(&c.body_->object);
    c.body_->inWorld = false;
    c.body_->candidatesStamp = 0;
}

// A move notes two boxes, so 32 moves between searches fill the 64 places and the next one
// overflows. From then until FindTriggerOverlaps resets the flag, nothing is stored and
// CandidatesHold answers false.
void PhysicsSystem::NoteBox(const btCollisionObject& o) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy || changedBoxesOverflow_) return;
    if (changedBoxes_.size() >= kMaxChangedBoxes) {
        changedBoxesOverflow_ = true;
        changedBoxes_.clear();
        return;
    }
    changedBoxes_.emplace_back(detail::FromBt(proxy->m_aabbMin), detail::FromBt(proxy->m_aabbMax));
}

// b.trigger keeps the value last applied, which SyncCollider compares with isTrigger to notice a
// change.
void PhysicsSystem::ApplyTriggerFlag(Collider& c) {
    detail::ColliderBody& b = *c.body_;
    b.trigger = c.isTrigger;
    int flags = b.object.getCollisionFlags();
    if (b.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.object.setCollisionFlags(flags);
}

// Removal moves the last entry into the gap: dropping index 1 of 4 puts entry 3 at index 1. If c
// is itself the last entry it is written over itself, so its own index may be set to -1 only at
// the end.
void PhysicsSystem::UpdateListenerList(Collider& c) {
    const bool want = c.registryIndex_ >= 0 && (c.attachment_.callbacks & detail::kCbTriggers);
    if (want && c.listenerIndex_ < 0) {
        c.listenerIndex_ = static_cast<int>(listeners_.size());
        listeners_.push_back(&c);
    } else if (!want && c.listenerIndex_ >= 0) {
        auto idx = static_cast<size_t>(c.listenerIndex_);
        listeners_[idx] = listeners_.back();
        listeners_[idx]->listenerIndex_ = c.listenerIndex_;
        listeners_.pop_back();
        c.listenerIndex_ = -1;
    }
}

// Returning early when nothing changed keeps a collider from being listed in moving_ twice.
void PhysicsSystem::Classify(Collider& c) {
    detail::ColliderBody& b = *c.body_;
    const bool moving = c.attachment_.rigidbody || c.attachment_.underController;
    if (moving == b.moving) return;
    b.moving = moving;
    if (moving)
        moving_.push_back(&c);
    else
        EraseValue(moving_, &c);
}

// Order matters: UpdateListenerList tests the registry index, and AddToWorld, reached through
// SyncCollider, reads the flag that Classify sets.
void PhysicsSystem::Add(Collider* c) {
    if (c->registryIndex_ >= 0 || !c->gameObject()) return;
    c->registryIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    Link(*c);
    detail::ColliderBody& b = *c->body_;
    // Shutdown empties moving_ without resetting this flag; left true, Classify would see no
    // change and not list the collider.
    b.moving = false;
    b.fresh = true;
    fresh_.push_back(c);
    c->attachment_ = c->ReadAttachment();
    Classify(*c);
    UpdateListenerList(*c);
    SyncCollider(*c, true);
}

// The tracker is told last, when the collider is already out of the lists and the world. The index
// is set to -1 before UpdateListenerList, which makes that call drop the collider from listeners_.
void PhysicsSystem::Remove(Collider* c, bool ownSideHearsExit, bool dispatchExits) {
    if (c->registryIndex_ < 0) return;
    auto idx = static_cast<size_t>(c->registryIndex_);
    colliders_[idx] = colliders_.back();
    colliders_[idx]->registryIndex_ = c->registryIndex_;
    colliders_.pop_back();
    c->registryIndex_ = -1;
    UpdateListenerList(*c);
    Unlink(*c);
    detail::ColliderBody& b = *c->body_;
    if (b.moving) EraseValue(moving_, c);
    if (b.fresh) EraseValue(fresh_, c);
    b.moving = b.fresh = false;
    if (b.inWorld) RemoveFromWorld(*c);
    ApplyTriggerFlag(*c);
    if (dispatchExits)
        tracker_.ColliderLeaving(c, ownSideHearsExit);
    else
        tracker_.Forget(c);
}

// Pairs are looked for from the colliders whose side listens. A listening trigger takes every
// candidate it would be the trigger of; any listener also takes the triggers that would be its
// trigger but do not listen themselves (the rest are found from their own side).
void PhysicsSystem::FindTriggerOverlaps(std::vector<TriggerPair>& out) {
    for (Collider* c : listeners_)
        if (c->body_->inWorld) AddPairsOf(*c, out);
    std::sort(out.begin(), out.end());
    // Pairs that are no longer candidates are forgotten.
    std::sort(pairAnswersNext_.begin(), pairAnswersNext_.end());
    // This step's answers, now sorted, become the ones PairOverlapsCached searches in the next
    // step.
    pairAnswers_.swap(pairAnswersNext_);
    pairAnswersNext_.clear();
    // Each listener checked its candidates against these boxes, so they are dropped only after the
    // loop.
    changedBoxes_.clear();
    changedBoxesOverflow_ = false;
}

namespace {
// Inclusive on each axis, so boxes that share only a face count: 0 to 1 touches 1 to 2.
bool BoxesTouch(const btVector3& lo, const btVector3& hi, Vec3 lo2, Vec3 hi2) {
    return lo.x() <= hi2.x && lo2.x <= hi.x() && lo.y() <= hi2.y && lo2.y <= hi.y() &&
           lo.z() <= hi2.z && lo2.z <= hi.z();
}
btVector3 ShapeBox(const btCollisionObject& o, btVector3& hi) {
    btVector3 lo;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    return lo;
}
}  // namespace

bool PhysicsSystem::CandidatesHold(const Collider& listener) const {
    // The stored list holds while the listener has not moved and no changed box touches its own.
    // For a listener spanning 0 to 2 on each axis, a collider that arrives voids the list by its
    // new box and one that leaves by its old box; a move far away does neither.
    const detail::ColliderBody& lb = *listener.body_;
    if (!lb.candidatesStamp || lb.candidatesStamp != lb.poseStamp || changedBoxesOverflow_)
        return false;
    btVector3 hi;
    const btVector3 lo = ShapeBox(lb.object, hi);
    for (const auto& [boxLo, boxHi] : changedBoxes_)
        if (BoxesTouch(lo, hi, boxLo, boxHi)) return false;
    return true;
}

// Only candidates whose box touches the listener's are kept: the others cannot overlap it.
void PhysicsSystem::QueryCandidates(Collider& listener) {
    detail::ColliderBody& lb = *listener.body_;
    lb.candidates.clear();
    AabbCollector collect(lb.candidates);
    btVector3 hi;
    const btVector3 lo = ShapeBox(lb.object, hi);
    broadphase_->aabbTest(lo, hi, collect);
    ++triggerQueries_;
    // The tree's leaves may be larger than the objects' own boxes, so its answers are narrowed by
    // the boxes in the proxies.
    std::erase_if(lb.candidates, [&](const btCollisionObject* o) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        return !p ||
               !BoxesTouch(lo, hi, detail::FromBt(p->m_aabbMin), detail::FromBt(p->m_aabbMax));
    });
    lb.candidatesStamp = lb.poseStamp;
}

void PhysicsSystem::AddPairsOf(Collider& listener, std::vector<TriggerPair>& out) {
    detail::ColliderBody& lb = *listener.body_;
    if (!CandidatesHold(listener)) QueryCandidates(listener);
    for (const btCollisionObject* o : lb.candidates) {
        Collider* oc = detail::ColliderOf(o);
        if (!oc || oc == &listener || !oc->gameObject()) continue;
        const bool otherTrigger = oc->body_->trigger;
        const bool otherFirst = oc->GetInstanceID() < listener.GetInstanceID();
        Collider* trigger = nullptr;
        Collider* other = nullptr;
        // Between two triggers the one with the lower instance ID plays the trigger, so a pair is
        // listed once. Take triggers 4 and 9: from 4's side the pair is always taken; from 9's
        // side only if 4 does not listen. A listener that is no trigger likewise takes only
        // triggers that do not listen.
        if (lb.trigger && !(otherTrigger && otherFirst)) {
            trigger = &listener;
            other = oc;
        } else if (otherTrigger && (!lb.trigger || otherFirst) &&
                   !(oc->attachment_.callbacks & detail::kCbTriggers)) {
            trigger = oc;
            other = &listener;
        } else {
            continue;
        }
        // The layer and body checks are cheap, so they run before the overlap test.
        if (!Admits(*trigger, *other) || !PairOverlapsCached(*trigger, *other)) continue;
        TriggerPair p;
        p.triggerId = trigger->GetInstanceID();
        p.otherId = other->GetInstanceID();
        p.trigger = trigger;
        p.other = other;
        out.push_back(std::move(p));
    }
}

// Colliders on one object or sharing a rigidbody form no pair. Two colliders without a rigidbody
// may, hence the null test.
bool PhysicsSystem::Admits(const Collider& trigger, const Collider& other) const {
    const GameObject* tg = trigger.gameObject();
    const GameObject* og = other.gameObject();
    if (og == tg || !(layerMatrix_[tg->layer()] & (1u << og->layer()))) return false;
    const Rigidbody* rb = trigger.attachment_.rigidbody;
    return !rb || rb != other.attachment_.rigidbody;
}

// The exact test of a candidate pair, skipped when neither body changed since its last answer:
// static triggers resting on the terrain or on static colliders cost one lookup a step.
bool PhysicsSystem::PairOverlapsCached(Collider& trigger, Collider& other) {
    detail::ColliderBody& tb = *trigger.body_;
    detail::ColliderBody& ob = *other.body_;
    // The trigger's ID fills the upper half and the other's the lower: 5 and 7 give
    // 0x0000000500000007. Going through uint32_t keeps a negative ID from spreading its sign bits
    // into the other half.
    const uint64_t key =
        (static_cast<uint64_t>(static_cast<uint32_t>(trigger.GetInstanceID())) << 32) |
        static_cast<uint32_t>(other.GetInstanceID());
    KeyedAnswer next{key, {}};
    auto it = std::lower_bound(pairAnswers_.begin(), pairAnswers_.end(), next);
    if (it != pairAnswers_.end() && it->key == key && it->answer.triggerStamp == tb.poseStamp &&
        it->answer.otherStamp == ob.poseStamp) {
        next.answer = it->answer;
    } else {
        next.answer = {tb.poseStamp, ob.poseStamp,
                       detail::PairOverlaps(*world_, tb.object, ob.object)};
    }
    // Stored whether reused or new, so the answer is still there after the swap that ends the
    // search.
    pairAnswersNext_.push_back(next);
    return next.answer.overlaps;
}

}  // namespace eng
