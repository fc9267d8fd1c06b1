#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_types.hpp"

namespace eng {

// The filter for an area mask: polygons of areas outside the mask are skipped, the rest cost
// their area's cost per metre.
dtQueryFilter MakeNavFilter(int areaMask);

inline const float* NavPtr(const Vec3& v) {
    return &v.x;
}
inline Vec3 NavVec(const float* f) {
    return {f[0], f[1], f[2]};
}

// One built navigation mesh for one agent type, with the query object that searches it. Owns
// the Detour objects; queries are not thread-safe (the engine calls them from the main thread).
class NavMeshData {
  public:
    static constexpr int kMaxPathPolys = 2048;
    static constexpr int kMaxQueryNodes = 8192;

    NavMeshData(const NavMeshBuildSettings& settings, dtNavMesh* mesh,
                std::vector<NavLinkDesc> links);
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    const NavMeshBuildSettings& settings() const { return settings_; }
    int agentTypeID() const { return settings_.agentTypeID; }
    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    bool valid() const { return query_ != nullptr; }
    int polyCount() const;
    int tileCount() const;
    const std::vector<NavLinkDesc>& links() const { return links_; }

    // How far from the mesh a point may be to count as on it, for an agent of this type.
    Vec3 QueryExtents() const;
    // The nearest polygon to `pos` within the half extents; false when there is none.
    bool FindNearest(Vec3 pos, Vec3 halfExtents, const dtQueryFilter& filter, dtPolyRef& ref,
                     Vec3& nearest) const;

    // The nearest mesh point within `maxDistance` (a sphere) of `pos`.
    bool SamplePosition(Vec3 pos, float maxDistance, int areaMask, NavMeshHit& hit) const;
    // A path from the mesh point nearest `from` to the one nearest `to`. True for complete and
    // partial paths; false (status PathInvalid, no corners) when either end is off the mesh.
    bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) const;
    // Traces a line along the mesh surface; true when the mesh boundary stopped it.
    bool Raycast(Vec3 from, Vec3 to, int areaMask, NavMeshHit& hit) const;
    // The nearest boundary edge of the mesh around `pos`.
    bool FindClosestEdge(Vec3 pos, int areaMask, NavMeshHit& hit) const;
    // The area index of a polygon (or -1).
    int PolyArea(dtPolyRef ref) const;
    // The link built with `userId` (or null).
    const NavLinkDesc* FindLink(int userId) const;

  private:
    NavMeshBuildSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::vector<NavLinkDesc> links_;
};

}  // namespace eng
