// The item spawner's set-up from its configs and the placing of one item on a spawn point.
#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/items/food.hpp"
#include "game/items/item.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/item_spawner.hpp"

namespace {

// An axis-aligned box stored as its centre and half-sizes.
struct Box {
    eng::Vec3 center{};
    eng::Vec3 extents{};
};

eng::Vec3 Abs(eng::Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// A part's local box in the root's local space.
Box ToRootSpace(const eng::Transform& root, const eng::Transform& part, Box local) {
    // Goes from the part's space through the world into the root's, which cancels the root's own
    // position, rotation and scale.
    const eng::Mat4 m = root.worldToLocalMatrix() * part.localToWorldMatrix();
    // Each half-axis is transformed as a direction, and the absolute results are summed into the
    // smallest aligned box around the turned one. Extents (1, 2, 3) turned 90 degrees about Y
    // become (3, 2, 1).
    const eng::Vec3 ex = m.MultiplyVector({local.extents.x, 0, 0});
    const eng::Vec3 ey = m.MultiplyVector({0, local.extents.y, 0});
    const eng::Vec3 ez = m.MultiplyVector({0, 0, local.extents.z});
    return {m.MultiplyPoint(local.center), Abs(ex) + Abs(ey) + Abs(ez)};
}

// Primitives get a unit box; meshes get the range of their vertices. False means the component has
// nothing to measure.
bool LocalBox(const eng::Component* c, Box& out) {
    if (dynamic_cast<const eng::render::PrimitiveRenderer*>(c)) {
        out = {{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
        return true;
    }
    const auto* mesh = dynamic_cast<const eng::render::MeshRenderer*>(c);
    if (!mesh || mesh->vertices.empty()) return false;
    // Starting from a real vertex rather than zero keeps the box from stretching to the origin.
    eng::Vec3 lo = mesh->vertices.front(), hi = lo;
    for (const eng::Vec3& v : mesh->vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    out = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    return true;
}

// The box enclosing every mesh under `root` (inactive parts included), in root space.
bool VisualBounds(const eng::GameObject& root, Box& out) {
    std::vector<eng::Component*> parts;
    root.GetComponentsInChildren(parts, true);
    bool any = false;
    eng::Vec3 lo{}, hi{};
    for (eng::Component* c : parts) {
        Box local;
        if (!LocalBox(c, local)) continue;
        const Box b = ToRootSpace(*root.transform(), *c->transform(), local);
        const eng::Vec3 bl = b.center - b.extents, bh = b.center + b.extents;
        // `any` marks whether a box has been seen, so the first one replaces the zero start values
        // instead of merging with them.
        lo = any ? eng::Vec3{std::min(lo.x, bl.x), std::min(lo.y, bl.y), std::min(lo.z, bl.z)} : bl;
        hi = any ? eng::Vec3{std::max(hi.x, bh.x), std::max(hi.y, bh.y), std::max(hi.z, bh.z)} : bh;
        any = true;
    }
    if (any) out = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    return any;
}

eng::Vec3 Mul(eng::Vec3 a, eng::Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// Plain spots come before spheres, and inactive ones are included. The searches keep a point from
// entering twice; a null parent adds nothing.
void CollectPoints(eng::Transform* parent, std::vector<IItemSpawnPoint*>& out) {
    if (!parent) return;
    std::vector<SpawnPoint*> spots;
    std::vector<SpawnPointSphere*> spheres;
    parent->gameObject()->GetComponentsInChildren(spots, true);
    parent->gameObject()->GetComponentsInChildren(spheres, true);
    for (SpawnPoint* p : spots)
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    for (SpawnPointSphere* p : spheres)
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
}

}  // namespace

// Instantiates the template once to read its kind, joint and visual bounds. The runtime joins the
// member containers after the last check that can fail, so a refused config adds no kind.
bool ItemSpawner::BuildRuntime(size_t index) {
    const ItemSpawnConfig& config = itemSpawnConfigs[index];
    if (!config.item) {
        eng::Log::Error("ItemSpawner: в настройке " + std::to_string(index) +
                        " не задан шаблон предмета");
        return false;
    }
    eng::GameObject* probe = config.item->Instantiate(objectPool.Get());
    if (!probe) return false;
    probe->SetActive(false);
    const std::string name = probe->GetName();
    Item* item = probe->GetComponent<Item>();
    if (!item) {
        eng::Log::Error("ItemSpawner: шаблон '" + name + "' должен содержать Item");
        return false;
    }
    if (item->Type() == ItemType::None) {
        eng::Log::Error("ItemSpawner: у шаблона '" + name + "' не задан ItemType");
        return false;
    }
    eng::Transform* joint = item->SpawnJoint();
    if (joint && joint->parent() != probe->transform()) {
        eng::Log::Error("ItemSpawner: Spawn Joint шаблона '" + name +
                        "' должен быть прямым потомком корня предмета");
        return false;
    }
    auto runtime = std::make_unique<ItemSpawnRuntimeData>();
    ItemSpawnRuntimeData& r = *runtime;
    // Points into `itemSpawnConfigs`, so that vector must not be resized or replaced while
    // runtimes exist.
    r.config = &config;
    r.type = item->Type();
    r.name = name;
    r.spawnTimer = Tolmek::Timer(itemSpawnCooldown);
    // A missing joint is allowed: such items are placed by the bottom of their visual bounds
    // instead.
    if (joint) {
        r.hasSpawnJoint = true;
        r.spawnJoint = ItemJoint(*joint);
    }
    // Lookups go by kind, so a second template of the same kind would hide the first in the map.
    if (typeToItemSpawnRuntime.contains(r.type)) {
        eng::Log::Error("ItemSpawner: несколько шаблонов имеют тип предмета " +
                        HolesManager::KindName(r.type));
        return false;
    }
    Box bounds;
    if (!VisualBounds(*probe, bounds)) {
        eng::Log::Error("ItemSpawner: шаблон '" + name + "' должен содержать меш");
        return false;
    }
    // The bounds are in root space and lack the root's scale, so it is applied here. With a Y
    // scale of 2, a centre at 0.25 and a half-height of 0.5, the bottom offset is 2 * (0.25 - 0.5)
    // = -0.5. Abs keeps the half-sizes positive when a scale is negative.
    const eng::Vec3 s = probe->transform()->localScale();
    r.templateScale = s;
    r.visualBoundsCenterOffset = Mul(s, bounds.center);
    r.visualBoundsHalfExtents = Mul(Abs(s), bounds.extents);
    r.visualBottomCenterOffset = {s.x * bounds.center.x, s.y * (bounds.center.y - bounds.extents.y),
                                  s.z * bounds.center.z};
    CollectPoints(config.spawnPointsParent.Get(), r.points);
    // Having no points is logged but does not fail the build: the kind still registers, so its
    // template can answer the food lookups.
    if (r.points.empty())
        eng::Log::Error(OwnerText() + ": kind '" + HolesManager::KindName(r.type) +
                        "' (template '" + name +
                        "') has no spawn points under its spawnPointsParent; none of it spawns.");
    // A vector of one pointer type does not convert to a vector of its base pointers, so the list
    // is copied.
    std::vector<IDistributablePoint*> points(r.points.begin(), r.points.end());
    const eng::Transform* box = distributionBoundsTransform.Get();
    // The transform's scale is taken as the full size of the area, hence the half: a scale of
    // (200, 50, 200) gives half-sizes (100, 25, 100).
    r.pointDistributor.Initialize(&points, config.maxItemsCount,
                                  {box->position(), box->lossyScale() * 0.5f}, &random, false);
    r.templateItem = item;  // kept inactive: what the lookups read
    // The address stays valid when `runtime` moves into the vector, since the object itself
    // remains on the heap.
    typeToItemSpawnRuntime[r.type] = &r;
    itemSpawnRuntimes.push_back(std::move(runtime));
    return true;
}

const Food* ItemSpawner::FindFoodTemplate(ItemType type) const {
    for (const auto& r : itemSpawnRuntimes)
        if (const auto* food = dynamic_cast<const Food*>(r->templateItem.Get()))
            if (food->Type() == type) return food;
    return nullptr;
}

bool ItemSpawner::HasFood(ItemType type) const {
    return FindFoodTemplate(type) != nullptr;
}

// A kind with no food template counts as 1 point.
int ItemSpawner::GetFoodStoragePoints(ItemType type) const {
    const Food* food = FindFoodTemplate(type);
    return food ? food->StoragePoints() : 1;
}

// Hands out food outside the record system: it has no spawn point, does not count towards the
// maximum and is not hidden by distance. Its despawn callback therefore just pools it. An item of
// the kind that is not Food goes back to the pool and the caller gets null.
Food* ItemSpawner::TryGetFood(ItemType type, eng::Vec3 position, eng::Quat rotation) {
    if (!isInitialized) return nullptr;
    ItemSpawnRuntimeData* r = RuntimeOf(type);
    if (!r) return nullptr;
    Item* item = TakeFromPool(*r);
    auto* food = dynamic_cast<Food*>(item);
    if (!food) {
        ReturnToPool(item);
        return nullptr;
    }
    food->transform()->SetPositionAndRotation(position, rotation);
    food->Setup([this](Item* despawned) { ReturnToPool(despawned); }, false);
    return food;
}

bool ItemSpawner::TryGetSpawnPose(const ItemSpawnRuntimeData& r, const IItemSpawnPoint& point,
                                  eng::Vec3& position, eng::Quat& rotation) {
    // A point without a radius prescribes its exact pose, so no ground or overlap test is made.
    if (eng::mathf::Approximately(point.Radius(), 0.0f)) {
        position = point.Position();
        rotation = point.Rotation();
        return true;
    }
    // Each try draws new random values, so one blocked spot does not rule out the whole sphere.
    for (int attempt = 0; attempt < spawnPoseAttempts; ++attempt)
        if (TryPoseOnSphere(r, point, position, rotation)) return true;
    position = {};
    return false;
}

// Drops a ray from a random place above the point and builds a pose on the ground it finds. The
// outputs are written on success alone.
bool ItemSpawner::TryPoseOnSphere(const ItemSpawnRuntimeData& r, const IItemSpawnPoint& point,
                                  eng::Vec3& position, eng::Quat& rotation) {
    eng::Random& rng = eng::Random::Global();
    const eng::Vec2 disc = rng.InsideUnitCircle();
    eng::Quat q = eng::Quat::AngleAxis(rng.Range(0.0f, 360.0f), eng::Vec3::Up());
    const float radius = point.Radius();
    const eng::Vec3 p = point.Position();
    // The ray starts one radius above the point and is two radii long. For radius 2 at height 10
    // it runs from 12 down to 8, with the disc's second coordinate used as Z.
    const eng::Vec3 o{p.x + radius * disc.x, p.y + radius, p.z + radius * disc.y};
    const ItemSpawnConfig& c = *r.config;
    const int surfaces = c.useSurfaceMask ? c.surfaceMask : ~0;
    const int mask = blockingColliderMask | surfaces;
    // One slot is enough, since it matters whether anything overlaps, not what. The box is tested
    // at the ray's start, turned by the chosen yaw.
    eng::Collider* overlap[1];
    if (eng::Physics::OverlapBoxNonAlloc(o + q * r.visualBoundsCenterOffset,
                                         r.visualBoundsHalfExtents, overlap, q, mask,
                                         eng::QueryTriggerInteraction::Ignore) > 0)
        return false;
    // Triggers are included here so that water can be hit; NearestAcceptableHit filters out the
    // others.
    const int count = eng::Physics::RaycastNonAlloc(o, eng::Vec3::Down(), raycastHits, 2 * radius,
                                                    mask, eng::QueryTriggerInteraction::Collide);
    const eng::RaycastHit* hit = NearestAcceptableHit(count);
    if (!hit) return false;
    const int layerBit = 1 << hit->collider->gameObject()->layer();
    // Blocking layers are part of the ray mask so that a blocker above the ground is the nearest
    // hit and rejects the try, rather than being passed through.
    if ((layerBit & blockingColliderMask) != 0) return false;
    if (c.useSurfaceMask && (layerBit & c.surfaceMask) == 0) return false;
    // An empty list accepts every surface. Empty strings within a list match nothing.
    if (!c.allowedSurfaceTags.empty()) {
        bool tagged = false;
        for (const std::string& tag : c.allowedSurfaceTags)
            tagged = tagged || (!tag.empty() && hit->collider->gameObject()->CompareTag(tag));
        if (!tagged) return false;
    }
    // A zero normal has no direction to measure and is treated as level ground.
    const float angle =
        hit->normal.SqrLength() > 0 ? eng::Angle(hit->normal, eng::Vec3::Up()) : 0.0f;
    if (angle > maxSpawnAngle) return false;
    // The yaw applies first and the lean onto the slope second; swapping the factors would turn
    // the item about the world's up axis after leaning it.
    if (c.alignToSurfaceNormal) q = eng::Quat::FromToRotation(eng::Vec3::Up(), hit->normal) * q;
    if (!r.hasSpawnJoint) {
        // Puts the visual bottom on the hit point: with a bottom offset of -0.5 and level ground
        // at height 3, the root lands at 3.5.
        position = hit->point - q * r.visualBottomCenterOffset;
        rotation = q;
        return true;
    }
    const float d = rng.Range(c.verticalOffsetRange.min, c.verticalOffsetRange.max);
    const eng::Vec2 tilt = rng.InsideUnitCircle();
    // The tilt comes from a unit disc, so neither angle exceeds `maxTiltAngle`. Multiplying it on
    // the right of `q` below tilts about the item's own axes.
    const eng::Quat tiltRot = eng::Quat::AngleAxis(tilt.x * c.maxTiltAngle, eng::Vec3::Right()) *
                              eng::Quat::AngleAxis(tilt.y * c.maxTiltAngle, eng::Vec3::Forward());
    // The joint's target is the hit point lifted by `d` along the item's up axis; the joint then
    // works out where the root belongs.
    const ItemJoint::Pose pose = r.spawnJoint.CalculateItemPose(
        {hit->point + (q * eng::Vec3::Up()) * d, q * tiltRot}, r.templateScale);
    position = pose.position;
    rotation = pose.rotation;
    return true;
}

// 0 hits or a full buffer count as no ground.
const eng::RaycastHit* ItemSpawner::NearestAcceptableHit(int count) const {
    // A full buffer may have left out hits, so its nearest entry might not be the real one.
    if (count <= 0 || count >= static_cast<int>(raycastHits.size())) return nullptr;
    const eng::RaycastHit* best = nullptr;
    for (int i = 0; i < count; ++i) {
        const eng::RaycastHit& h = raycastHits[static_cast<size_t>(i)];
        if (!h.collider) continue;
        // Solid colliders qualify, and of the triggers just those on the water layer.
        const bool acceptable =
            !h.collider->isTrigger || h.collider->gameObject()->layer() == waterLayer;
        // The scan compares distances itself and so does not depend on the order of the hits.
        if (acceptable && (!best || h.distance < best->distance)) best = &h;
    }
    return best;
}
