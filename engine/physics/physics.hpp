#pragma once

#include <limits>
#include <span>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng {

// Queries against the colliders in the world. Layer masks have one bit per layer (1 << layer,
// see Layers::GetMask); `trigger` decides whether trigger colliders are reported. Casts report
// hits along the direction (normalised here) within `maxDistance`; a zero direction or a
// non-positive distance finds nothing. Single-hit casts ignore colliders that the cast shape
// (or the ray's origin) already overlaps at the start, as do ray casts started inside a
// collider; the NonAlloc and All forms report shape casts' starting overlaps at distance 0 with
// the normal against the direction and the origin as point. Multi-hit results hold one hit per
// collider, nearest first (equal distances by creation order); overlaps are ordered by
// creation order. NonAlloc forms write at most results.size() entries and return the count.
class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Every layer except "Ignore Raycast" (layer 2).
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kAllLayers = ~0;
    using QTI = QueryTriggerInteraction;

    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, QTI trigger = QTI::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, QTI trigger = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QTI trigger = QTI::UseGlobal);
    static int RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> results,
                               float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                               QTI trigger = QTI::UseGlobal);

    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QTI trigger = QTI::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                 float maxDistance = kInfinity,
                                                 int layerMask = kDefaultRaycastLayers,
                                                 QTI trigger = QTI::UseGlobal);
    static int SphereCastNonAlloc(Vec3 origin, float radius, Vec3 direction,
                                  std::span<RaycastHit> results, float maxDistance = kInfinity,
                                  int layerMask = kDefaultRaycastLayers,
                                  QTI trigger = QTI::UseGlobal);

    // A box of half sizes `halfExtents` turned by `orientation`.
    static bool BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, RaycastHit& hit,
                        Quat orientation = Quat::Identity(), float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, QTI trigger = QTI::UseGlobal);
    static std::vector<RaycastHit> BoxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction,
                                              Quat orientation = Quat::Identity(),
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QTI trigger = QTI::UseGlobal);
    static int BoxCastNonAlloc(Vec3 center, Vec3 halfExtents, Vec3 direction,
                               std::span<RaycastHit> results, Quat orientation = Quat::Identity(),
                               float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                               QTI trigger = QTI::UseGlobal);

    static std::vector<Collider*> OverlapSphere(Vec3 position, float radius,
                                                int layerMask = kAllLayers,
                                                QTI trigger = QTI::UseGlobal);
    static int OverlapSphereNonAlloc(Vec3 position, float radius, std::span<Collider*> results,
                                     int layerMask = kAllLayers, QTI trigger = QTI::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents,
                                             Quat orientation = Quat::Identity(),
                                             int layerMask = kAllLayers,
                                             QTI trigger = QTI::UseGlobal);
    static int OverlapBoxNonAlloc(Vec3 center, Vec3 halfExtents, std::span<Collider*> results,
                                  Quat orientation = Quat::Identity(), int layerMask = kAllLayers,
                                  QTI trigger = QTI::UseGlobal);
    static bool CheckSphere(Vec3 position, float radius, int layerMask = kDefaultRaycastLayers,
                            QTI trigger = QTI::UseGlobal);
    static bool CheckBox(Vec3 center, Vec3 halfExtents, Quat orientation = Quat::Identity(),
                         int layerMask = kDefaultRaycastLayers, QTI trigger = QTI::UseGlobal);

    // Brings every collider up to date with its Transform and fields now (reads every one).
    static void SyncTransforms();
    // When set, every query first syncs the colliders whose transforms changed (off by default:
    // static colliders are synced once per frame phase).
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool value);
    // What QueryTriggerInteraction::UseGlobal means (default true: triggers are hit).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // Layer collision matrix: whether controllers of one layer are blocked by, and triggers of
    // one layer report, colliders of the other. Every pair collides by default; queries use
    // their own masks.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Applies authored settings: {"queriesHitTriggers": bool, "ignoreLayerCollisions":
    // [["LayerA", "LayerB"], ...]}. Unknown layers and wrong types are logged and skipped.
    static void ApplySettings(const Json& settings);

    // World-space triangles of every enabled, non-trigger collider on `layerMask` that does not
    // move (no rigidbody, not a character controller or under one), for navigation builds.
    static void AppendStaticGeometry(std::vector<Vec3>& verts, std::vector<int>& indices,
                                     int layerMask = kAllLayers);
};

}  // namespace eng
