#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/loop/engine_system.hpp"
#include "engine/physics/trigger_tracker.hpp"

class btCollisionWorld;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btBroadphaseInterface;
class btOverlappingPairCache;
class btCollisionObject;

namespace eng {

class Collider;
class Transform;

// Owns the Bullet collision world and every enabled collider in it. Each fixed step it syncs
// moved colliders, finds the trigger overlaps and sends OnTriggerEnter/Stay/Exit. A sync re-reads
// only the colliders under the transforms changed since the last one (the transforms' change
// list) and those enabled since, so its cost follows what moved, not the size of the world; it
// also refreshes the kept attachment (rigidbody, object, listeners) of the colliders under
// restructured transforms. Trigger pairs are looked for only from colliders whose side has a
// component that overrides a trigger callback: a pair that no component on either side would
// hear (two creatures, an item on the ground) costs nothing.
// Queries call PrepareQuery, which syncs at the first query of each frame phase, and re-reads
// colliders under a rigidbody or a character controller (and those enabled since) before every
// query.
class PhysicsSystem final : public EngineSystem {
  public:
    static PhysicsSystem& Get();

    SystemId id() const override { return SystemId::Physics; }
    void FrameBegin(float unscaledDelta) override;
    void FixedStep(float fixedDelta) override;
    void PreLateUpdate(float delta) override;
    void Shutdown() override;

    // Brings the world up to date for a query.
    void PrepareQuery();
    // Re-reads the colliders whose transform or an ancestor's changed since the last sync, and
    // those enabled since.
    void SyncChanged();
    // Re-reads every collider now, shape fields included.
    void SyncAll();
    // Re-reads one collider now (forces a shape rebuild when `rebuildShape`).
    void SyncOne(Collider* c, bool rebuildShape);

    btCollisionWorld& world() { return *world_; }
    size_t colliderCount() const { return colliders_.size(); }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // Pairs (trigger, other) overlapping after the last step.
    const TriggerTracker& triggers() const { return tracker_; }
    // Broadphase queries the trigger searches have made since the world was created or reset.
    uint64_t triggerQueries() const { return triggerQueries_; }

    // Collider lifecycle (called by Collider::OnEnable/OnDisable and its destructor).
    void Add(Collider* c);
    // `ownSideHearsExit`: the collider's own object still receives OnTriggerExit (the collider
    // alone was disabled while its object stays active).
    void Remove(Collider* c, bool ownSideHearsExit, bool dispatchExits = true);
    // A rigidbody or controller was added or removed: colliders are re-sorted at the next sync.
    void HierarchyChanged() { classifyDirty_ = true; }
    // The colliders' kept attachments hold for the hierarchy as it is now (no reparenting and no
    // component added or removed since the last sync).
    bool AttachmentsCurrent() const;

    // Layer collision matrix (controllers and triggers; queries use their own masks).
    uint32_t LayerCollisionMask(int layer) const { return layerMatrix_[layer & 31]; }
    void SetLayerCollision(int a, int b, bool collide);
    bool autoSyncTransforms = false;
    bool queriesHitTriggers = true;

  private:
    PhysicsSystem();
    void CreateWorld();
    void SyncCollider(Collider& c, bool forceRebuild);
    void SyncSubtree(Transform& root);
    void Reclassify();
    void FinishSync();
    void Link(Collider& c);
    void Unlink(Collider& c);
    void AddToWorld(Collider& c);
    void RemoveFromWorld(Collider& c);
    void Classify(Collider& c);
    void ApplyTriggerFlag(Collider& c);
    void UpdateListenerList(Collider& c);
    void TakeChangedTransforms();
    void RefreshAttachments(Transform& root);
    template <class Visit>
    void ForEachColliderUnder(Transform& root, Visit&& visit);
    void FindTriggerOverlaps(std::vector<TriggerPair>& out);
    void AddPairsOf(Collider& listener, std::vector<TriggerPair>& out);
    void QueryCandidates(Collider& listener);
    bool CandidatesHold(const Collider& listener) const;
    void NoteBox(const btCollisionObject& o);
    bool Admits(const Collider& trigger, const Collider& other) const;
    bool PairOverlapsCached(Collider& trigger, Collider& other);
    void ResetSettings();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btOverlappingPairCache> pairCache_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btCollisionWorld> world_;

    std::vector<Collider*> colliders_;
    std::vector<Collider*> listeners_;  // whose side overrides a trigger callback
    std::vector<Collider*> moving_;     // synced before every query
    std::vector<Collider*> fresh_;      // enabled since the last sync
    // The first registered collider on each transform (the rest follow Collider::nextOnObject_).
    std::unordered_map<const Transform*, Collider*> onTransform_;
    std::vector<Transform*> changed_;  // scratch lists of a sync
    std::vector<Transform*> restructured_;
    std::vector<Transform*> walk_;
    uint64_t attachmentsSeen_ = ~0ull;  // Transform::RestructureCount() at the last refresh
    uint32_t syncPass_ = 0;
    TriggerTracker tracker_;
    uint64_t epoch_ = 1;
    uint64_t syncedEpoch_ = 0;
    bool classifyDirty_ = false;
    bool registered_ = false;
    size_t addsSinceRebuild_ = 0;
    uint32_t layerMatrix_[32];
    // The last exact answer of each candidate trigger pair, with the bodies' stamps it saw.
    struct PairAnswer {
        uint64_t triggerStamp = 0;
        uint64_t otherStamp = 0;
        bool overlaps = false;
    };
    struct KeyedAnswer {
        uint64_t key = 0;
        PairAnswer answer;
        bool operator<(const KeyedAnswer& o) const { return key < o.key; }
    };
    // This step's answers are appended to the next list and sorted at its end.
    std::vector<KeyedAnswer> pairAnswers_, pairAnswersNext_;
    // Broadphase boxes that changed since the last trigger search (before and after a move, on
    // entering and leaving the world); past a bound every listener queries again.
    std::vector<std::pair<Vec3, Vec3>> changedBoxes_;
    bool changedBoxesOverflow_ = false;
    uint64_t triggerQueries_ = 0;
    std::vector<TriggerPair> overlaps_;
    uint64_t poseStamps_ = 0;
};

}  // namespace eng
