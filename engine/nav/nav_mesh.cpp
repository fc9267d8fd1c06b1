/*
 * Holds the navigation meshes in one process-wide map keyed by agent type and sends each path,
 * sampling, ray and edge query to the mesh that should answer it. A query first lets NavSystem
 * rebuild what is dirty, then picks its mesh, then leaves the geometry work to NavMeshData. The
 * mesh pointer has to be fetched after the rebuild, because it is borrowed from the map.
 * BuildNavMesh fills the same map from NavMeshBuilder, so the next query sees the new mesh.
 */
#include "engine/nav/nav_mesh.hpp"

#include <limits>
#include <map>

#include "engine/core/log.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/nav/nav_text.hpp"

namespace eng {

namespace {

constexpr const char* kBuildFailed =
    "Navigation mesh '{type}' of '{owner}' could not be built: {error}";
constexpr const char* kBuildUnknownType = "'{owner}': unknown navigation agent type {id}";

// Created on first use. The map is ordered by id, which is what gives MeshUnder and AllNavMeshData
// their ascending order.
std::map<int, std::shared_ptr<NavMeshData>>& Meshes() {
    static std::map<int, std::shared_ptr<NavMeshData>> m;
    return m;
}

// The first mesh (by agent type id) with a polygon near `pos`.
const NavMeshData* MeshUnder(Vec3 pos, int areaMask) {
    const dtQueryFilter f = MakeNavFilter(areaMask);
    for (const auto& [id, data] : Meshes()) {
        dtPolyRef ref = 0;
        Vec3 p;
        if (data->FindNearest(pos, data->QueryExtents(), f, ref, p)) return data.get();
    }
    return nullptr;
}

const NavMeshData* MeshOf(int agentTypeID) {
    auto it = Meshes().find(agentTypeID);
    return it == Meshes().end() ? nullptr : it->second.get();
}

// Starting every result from this value keeps data of an earlier query out of the caller's hit
// when nothing is found.
NavMeshHit Missed(Vec3 pos) {
    NavMeshHit h;
    h.position = pos;
    h.distance = std::numeric_limits<float>::infinity();
    return h;
}

}  // namespace

void NavMesh::EnsureBuilt() {
    NavSystem::Get().RebuildIfDirty();
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
    EnsureBuilt();
    // Cleared before the lookup, so that finding no mesh does not leave old corners in the
    // caller's path.
    path.ClearCorners();
    const NavMeshData* m = MeshUnder(from, areaMask);
    return m && m->CalculatePath(from, to, areaMask, path);
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, const NavMeshQueryFilter& filter,
                            NavMeshPath& path) {
    EnsureBuilt();
    path.ClearCorners();
    const NavMeshData* m = MeshOf(filter.agentTypeID);
    return m && m->CalculatePath(from, to, filter.areaMask, path);
}

bool NavMesh::SamplePosition(Vec3 pos, float maxDistance, int areaMask, NavMeshHit& hit) {
    EnsureBuilt();
    hit = Missed(pos);
    bool found = false;
    for (const auto& [id, data] : Meshes()) {
        NavMeshHit h;
        // The first hit is taken whatever its distance; later ones must be strictly nearer. With
        // 0.8 from type 0 and 0.5 from type 1 the second wins, while a tie keeps the lower id.
        if (data->SamplePosition(pos, maxDistance, areaMask, h) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

bool NavMesh::SamplePosition(Vec3 pos, float maxDistance, const NavMeshQueryFilter& filter,
                             NavMeshHit& hit) {
    EnsureBuilt();
    hit = Missed(pos);
    const NavMeshData* m = MeshOf(filter.agentTypeID);
    return m && m->SamplePosition(pos, maxDistance, filter.areaMask, hit);
}

bool NavMesh::Raycast(Vec3 from, Vec3 to, NavMeshHit& hit, int areaMask) {
    EnsureBuilt();
    const NavMeshData* m = MeshUnder(from, areaMask);
    // Having no mesh at the start counts as blocked on the spot, the same answer
    // NavMeshData::Raycast gives when it finds no polygon there.
    if (!m) {
        hit = Missed(from);
        hit.distance = 0.0f;
        hit.hit = true;
        return true;
    }
    return m->Raycast(from, to, areaMask, hit);
}

bool NavMesh::Raycast(Vec3 from, Vec3 to, NavMeshHit& hit, const NavMeshQueryFilter& filter) {
    EnsureBuilt();
    const NavMeshData* m = MeshOf(filter.agentTypeID);
    if (!m) {
        hit = Missed(from);
        hit.distance = 0.0f;
        hit.hit = true;
        return true;
    }
    return m->Raycast(from, to, filter.areaMask, hit);
}

bool NavMesh::FindClosestEdge(Vec3 pos, NavMeshHit& hit, int areaMask) {
    EnsureBuilt();
    hit = Missed(pos);
    const NavMeshData* m = MeshUnder(pos, areaMask);
    return m && m->FindClosestEdge(pos, areaMask, hit);
}

bool NavMesh::FindClosestEdge(Vec3 pos, NavMeshHit& hit, const NavMeshQueryFilter& filter) {
    EnsureBuilt();
    hit = Missed(pos);
    const NavMeshData* m = MeshOf(filter.agentTypeID);
    return m && m->FindClosestEdge(pos, filter.areaMask, hit);
}

void NavMesh::AddNavMeshData(std::shared_ptr<NavMeshData> data) {
    if (!data) return;
    // std::move is only a cast here: agentTypeID() is still read through a filled pointer, and the
    // assignment itself then takes the mesh.
    Meshes()[data->agentTypeID()] = std::move(data);
}

void NavMesh::RemoveNavMeshData(int agentTypeID) {
    Meshes().erase(agentTypeID);
}

void NavMesh::RemoveAllNavMeshData() {
    Meshes().clear();
}

// Reads the map as it stands, without EnsureBuilt; NavMeshAgent::Sync calls RebuildIfDirty itself
// beforehand.
std::shared_ptr<NavMeshData> NavMesh::GetNavMeshData(int agentTypeID) {
    auto it = Meshes().find(agentTypeID);
    return it == Meshes().end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<NavMeshData>> NavMesh::AllNavMeshData() {
    std::vector<std::shared_ptr<NavMeshData>> v;
    for (const auto& [id, data] : Meshes())
        v.push_back(data);
    return v;
}

bool NavMesh::BuildNavMesh(int agentTypeID, const NavBuildInput& input, const std::string& owner,
                           NavBuildStats* stats) {
    const NavMeshBuildSettings* s = NavSettings::FindSettings(agentTypeID);
    if (!s) {
        Log::Error(nav::Format(kBuildUnknownType,
                               {{"owner", owner}, {"id", std::to_string(agentTypeID)}}));
        return false;
    }
    std::string error;
    auto data = NavMeshBuilder::Build(*s, input, error, stats);
    // An error text does not imply a missing mesh, since Build can return one that lacks its
    // failed tiles. Only a null result stops here, and the type's previous mesh then stays in use.
    if (!error.empty())
        Log::Error(
            nav::Format(kBuildFailed, {{"type", s->name}, {"owner", owner}, {"error", error}}));
    if (!data) return false;
    AddNavMeshData(std::move(data));
    return true;
}

}  // namespace eng
