/*
 * Answers queries on one agent type's mesh through Detour. The queries share one pattern: turn the
 * area mask into a filter, snap the given point to a polygon with FindNearest, run the Detour
 * search from there, and translate the outcome into a NavMeshHit or NavMeshPath. Areas are stored
 * in polygons one higher than the engine numbers them, which MakeNavFilter and PolyArea convert in
 * opposite directions.
 */
#include "engine/nav/nav_mesh_data.hpp"

#include <DetourCommon.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/nav/nav_settings.hpp"

namespace eng {

namespace {

constexpr float kEdgeSearchRadius = 100.0f;

struct PathBuffers {
    dtPolyRef polys[NavMeshData::kMaxPathPolys];
    float straight[NavMeshData::kMaxPathPolys * 3];
    unsigned char flags[NavMeshData::kMaxPathPolys];
    dtPolyRef refs[NavMeshData::kMaxPathPolys];
};

// Each thread has its own buffers, which keeps these arrays off the stack. Their contents last
// only until the next path or ray query on the same thread.
PathBuffers& Buffers() {
    thread_local PathBuffers b;
    return b;
}

NavMeshHit MissedHit(Vec3 pos) {
    NavMeshHit h;
    h.position = pos;
    h.distance = std::numeric_limits<float>::infinity();
    return h;
}

}  // namespace

// Only the low 16 bits of the mask fit Detour's flags, so -1 becomes 0xFFFF and admits every area
// bit, while 5 admits areas 0 and 2. Costs are read on each call, so a changed area cost applies
// to the next query.
dtQueryFilter MakeNavFilter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xFFFFu));
    f.setExcludeFlags(0);
    for (int a = 0; a < nav::kMaxAreas; ++a)
        f.setAreaCost(a + 1, NavSettings::GetAreaCost(a));
    return f;
}

// Takes ownership of `mesh`, which the destructor frees. If the query object cannot be initialised
// it is reset to null, and FindNearest then reports no polygon.
NavMeshData::NavMeshData(const NavMeshBuildSettings& settings, dtNavMesh* mesh,
                         std::vector<NavLinkDesc> links)
    : settings_(settings), mesh_(mesh), links_(std::move(links)) {
    if (!mesh_) return;
    query_ = dtAllocNavMeshQuery();
    if (dtStatusFailed(query_->init(mesh_, kMaxQueryNodes))) {
        dtFreeNavMeshQuery(query_);
        query_ = nullptr;
    }
}

NavMeshData::~NavMeshData() {
    // The query holds a pointer to the mesh, so it is released first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

int NavMeshData::polyCount() const {
    if (!mesh_) return 0;
    int n = 0;
    // The const pointer selects Detour's public getTile overload; the non-const one is private.
    // Slots without a header hold no tile.
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

int NavMeshData::tileCount() const {
    if (!mesh_) return 0;
    int n = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) ++n;
    }
    return n;
}

// Half sizes of the search box, with lower limits for small agents: radius 0.8 and height 1.8 give
// 1.6 sideways and 2 vertically.
Vec3 NavMeshData::QueryExtents() const {
    const float r = std::max(1.0f, settings_.agentRadius * 2.0f);
    return {r, std::max(2.0f, settings_.agentHeight), r};
}

bool NavMeshData::FindNearest(Vec3 pos, Vec3 halfExtents, const dtQueryFilter& filter,
                              dtPolyRef& ref, Vec3& nearest) const {
    ref = 0;
    if (!query_) return false;
    float pt[3];
    // Detour reports success even when the box holds no polygon, so the reference decides, not the
    // status. `nearest` is left untouched on failure.
    if (dtStatusFailed(
            query_->findNearestPoly(NavPtr(pos), NavPtr(halfExtents), &filter, &ref, pt)))
        ref = 0;
    if (ref) nearest = NavVec(pt);
    return ref != 0;
}

bool NavMeshData::SamplePosition(Vec3 pos, float maxDistance, int areaMask, NavMeshHit& hit) const {
    hit = MissedHit(pos);
    // The negated test also rejects a NaN distance, and the sum turns non-finite if any coordinate
    // is. An infinite `maxDistance` passes and is capped below to a finite box.
    if (!(maxDistance >= 0.0f) || !std::isfinite(pos.x + pos.y + pos.z)) return false;
    const dtQueryFilter filter = MakeNavFilter(areaMask);
    const float e = std::min(maxDistance, 1e6f);
    dtPolyRef ref = 0;
    Vec3 nearest;
    if (!FindNearest(pos, {e, e, e}, filter, ref, nearest)) return false;
    const float d = Distance(pos, nearest);
    // The search area is a box, so its corners lie beyond the radius: with a limit of 2, a point
    // offset by 1.5 in both x and z is inside the box but about 2.12 away.
    if (d > maxDistance) return false;
    hit.position = nearest;
    hit.normal = Vec3::Up();
    hit.distance = d;
    // The mask has the single bit of the area found, so area 3 gives 8. PolyArea's -1 for a bad
    // reference is raised to 0 to keep the shift valid.
    hit.mask = 1 << std::max(0, PolyArea(ref));
    hit.hit = true;
    return true;
}

bool NavMeshData::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) const {
    path.ClearCorners();
    const dtQueryFilter filter = MakeNavFilter(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 startPos, endPos;
    if (!FindNearest(from, QueryExtents(), filter, startRef, startPos) ||
        !FindNearest(to, QueryExtents(), filter, endRef, endPos))
        return false;
    PathBuffers& b = Buffers();
    int npolys = 0;
    query_->findPath(startRef, endRef, NavPtr(startPos), NavPtr(endPos), &filter, b.polys, &npolys,
                     kMaxPathPolys);
    if (npolys <= 0) return false;
    Vec3 target = endPos;
    // If the goal cannot be reached, Detour returns the path to the polygon it found closest to
    // it. The path then ends at the point of that last polygon nearest the goal and is marked
    // partial.
    const bool complete = b.polys[npolys - 1] == endRef;
    if (!complete) {
        float c[3];
        if (dtStatusFailed(
                query_->closestPointOnPoly(b.polys[npolys - 1], NavPtr(endPos), c, nullptr)))
            return false;
        target = NavVec(c);
    }
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(NavPtr(startPos), NavPtr(target), b.polys, npolys,
                                                b.straight, b.flags, b.refs, &n, kMaxPathPolys)) ||
        n <= 0)
        return false;
    path.corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        path.corners.push_back(NavVec(&b.straight[i * 3]));
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

bool NavMeshData::Raycast(Vec3 from, Vec3 to, int areaMask, NavMeshHit& hit) const {
    hit = MissedHit(to);
    const dtQueryFilter filter = MakeNavFilter(areaMask);
    dtPolyRef startRef = 0;
    Vec3 startPos;
    if (!FindNearest(from, QueryExtents(), filter, startRef, startPos)) {
        hit.position = from;
        hit.distance = 0.0f;
        hit.hit = true;
        return true;
    }
    PathBuffers& b = Buffers();
    float t = 0.0f, normal[3] = {0, 0, 0};
    int n = 0;
    query_->raycast(startRef, NavPtr(startPos), NavPtr(to), &filter, &t, normal, b.polys, &n,
                    kMaxPathPolys);
    // Detour sets `t` to a huge value when the ray reaches its end unhindered, so anything up to 1
    // is a wall hit at that fraction of the way.
    const bool blocked = t <= 1.0f;
    Vec3 p = blocked ? LerpUnclamped(startPos, to, t) : to;
    if (n > 0) {
        float h = p.y;
        // The ray is traced in the horizontal plane only, so the height is taken from the last
        // polygon crossed.
        if (dtStatusSucceed(query_->getPolyHeight(b.polys[n - 1], NavPtr(p), &h))) p.y = h;
        hit.mask = 1 << std::max(0, PolyArea(b.polys[n - 1]));
    }
    hit.position = p;
    hit.normal = blocked ? NavVec(normal) : Vec3{};
    hit.distance = Distance(startPos, p);
    hit.hit = blocked;
    return blocked;
}

bool NavMeshData::FindClosestEdge(Vec3 pos, int areaMask, NavMeshHit& hit) const {
    hit = MissedHit(pos);
    const dtQueryFilter filter = MakeNavFilter(areaMask);
    dtPolyRef ref = 0;
    Vec3 nearest;
    if (!FindNearest(pos, QueryExtents(), filter, ref, nearest)) return false;
    float dist = 0.0f, p[3], n[3];
    if (dtStatusFailed(query_->findDistanceToWall(ref, NavPtr(nearest), kEdgeSearchRadius, &filter,
                                                  &dist, p, n)))
        return false;
    // With no wall in range Detour gives back the search radius itself, which therefore means
    // nothing was found.
    if (dist >= kEdgeSearchRadius) return false;
    hit.position = NavVec(p);
    hit.normal = NavVec(n);
    hit.distance = dist;
    hit.mask = 1 << std::max(0, PolyArea(ref));
    hit.hit = true;
    return true;
}

// Gives the engine's area number, or -1 when the reference does not resolve to a polygon.
int NavMeshData::PolyArea(dtPolyRef ref) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!mesh_ || dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly))) return -1;
    return static_cast<int>(poly->getArea()) - 1;
}

// The first link with this id wins. The pointer leads into `links_`, so it must not outlive this
// object.
const NavLinkDesc* NavMeshData::FindLink(int userId) const {
    for (const auto& l : links_)
        if (l.userId == userId) return &l;
    return nullptr;
}

}  // namespace eng
