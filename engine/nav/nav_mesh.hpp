#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_settings.hpp"
#include "engine/nav/nav_types.hpp"

namespace eng {

// Queries over the navigation meshes in use (one per agent type) and the registry of those
// meshes. Queries with only an area mask use every mesh: sampling returns the nearest point of
// any of them; path, ray and edge queries use the first mesh (lowest agent type id) that the
// start point lies on. Queries with a NavMeshQueryFilter use that agent type's mesh only.
// Meshes that scene surfaces still have to build are built before any query runs.
class NavMesh {
  public:
    static constexpr int AllAreas = -1;

    static bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);
    static bool CalculatePath(Vec3 from, Vec3 to, const NavMeshQueryFilter& filter,
                              NavMeshPath& path);
    // The nearest mesh point within `maxDistance`; `hit` is reset on failure.
    static bool SamplePosition(Vec3 pos, float maxDistance, int areaMask, NavMeshHit& hit);
    static bool SamplePosition(Vec3 pos, float maxDistance, const NavMeshQueryFilter& filter,
                               NavMeshHit& hit);
    static bool SamplePosition(Vec3 pos, NavMeshHit& hit, float maxDistance, int areaMask) {
        return SamplePosition(pos, maxDistance, areaMask, hit);
    }
    static bool SamplePosition(Vec3 pos, NavMeshHit& hit, float maxDistance,
                               const NavMeshQueryFilter& filter) {
        return SamplePosition(pos, maxDistance, filter, hit);
    }
    // Traces along the mesh surface from `from` towards `to`; true when an edge stops it.
    static bool Raycast(Vec3 from, Vec3 to, NavMeshHit& hit, int areaMask);
    static bool Raycast(Vec3 from, Vec3 to, NavMeshHit& hit, const NavMeshQueryFilter& filter);
    // The nearest mesh boundary to `pos` (within 100 m).
    static bool FindClosestEdge(Vec3 pos, NavMeshHit& hit, int areaMask);
    static bool FindClosestEdge(Vec3 pos, NavMeshHit& hit, const NavMeshQueryFilter& filter);

    // Agent types and areas (see NavSettings).
    static int GetSettingsCount() { return NavSettings::GetSettingsCount(); }
    static NavMeshBuildSettings GetSettingsByIndex(int i) {
        return NavSettings::GetSettingsByIndex(i);
    }
    static NavMeshBuildSettings GetSettingsByID(int id) { return NavSettings::GetSettingsByID(id); }
    static std::string GetSettingsNameFromID(int id) {
        return NavSettings::GetSettingsNameFromID(id);
    }
    static int GetAgentTypeIDByName(const std::string& n) {
        return NavSettings::GetAgentTypeIDByName(n);
    }
    static int GetAreaFromName(const std::string& n) { return NavSettings::GetAreaFromName(n); }
    static float GetAreaCost(int area) { return NavSettings::GetAreaCost(area); }
    static void SetAreaCost(int area, float cost) { NavSettings::SetAreaCost(area, cost); }

    // Registry. A mesh replaces the mesh of the same agent type.
    static void AddNavMeshData(std::shared_ptr<NavMeshData> data);
    static void RemoveNavMeshData(int agentTypeID);
    static void RemoveAllNavMeshData();
    static std::shared_ptr<NavMeshData> GetNavMeshData(int agentTypeID);
    static std::vector<std::shared_ptr<NavMeshData>> AllNavMeshData();
    // Builds a mesh for a known agent type and puts it in use. Failures are logged errors
    // naming `owner`; false when no mesh came out.
    static bool BuildNavMesh(int agentTypeID, const NavBuildInput& input,
                             const std::string& owner = {}, NavBuildStats* stats = nullptr);

  private:
    static void EnsureBuilt();
};

}  // namespace eng
