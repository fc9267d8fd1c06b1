/*
 * Collects the dirty agent types and turns their surfaces, volumes and links into navigation
 * meshes, then steps the agents on them. Changes merely add ids to dirty_; RebuildIfDirty later
 * takes the whole set and calls Rebuild for each id, so many changes cost one build per type.
 * Rebuild gathers the input with CollectInput, hands it to NavMesh::BuildNavMesh and checks the
 * link ends against the result. Agents and surfaces are held as plain pointers, so they must
 * unregister before they are destroyed.
 */
#include "engine/nav/nav_system.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_link.hpp"
#include "engine/nav/nav_mesh_modifier.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/nav/nav_text.hpp"
#include "engine/scene/game_object.hpp"

namespace eng {

namespace {

constexpr const char* kSurfaceUnknownType =
    "NavMeshSurface on '{object}': unknown navigation agent type {id}";
constexpr const char* kLinkDetached =
    "NavMeshLink on '{object}': its {end} point is not on the navigation mesh '{type}'";
constexpr const char* kLinkUnknownType =
    "NavMeshLink on '{object}': unknown navigation agent type {id}";

}  // namespace

NavSystem& NavSystem::Get() {
    // Never destroyed: components may unregister during static destruction.
    static NavSystem* s = new NavSystem();
    return *s;
}

NavSystem::NavSystem() {
    // This only marks types dirty, so several settings changes in a row still lead to one rebuild.
    settingsChanged_ = NavSettings::changed().Connect([this] { MarkAllDirty(); });
}

void NavSystem::PreLateUpdate(float dt) {
    // Rebuilding first lets the agents move on the current meshes in the same frame.
    RebuildIfDirty();
    StepAgents(dt);
}

void NavSystem::SceneChanged() {
    RebuildIfDirty();
}

// Source collectors and the settings connection are kept, so surfaces added afterwards can be
// built again.
void NavSystem::Shutdown() {
    NavMesh::RemoveAllNavMeshData();
    builtFromSurfaces_.clear();
    dirty_.clear();
    stats_.clear();
    agents_.clear();
    surfaces_.clear();
}

void NavSystem::AddAgent(NavMeshAgent* agent) {
    if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavSystem::RemoveAgent(NavMeshAgent* agent) {
    std::erase(agents_, agent);
}

void NavSystem::AddSurface(NavMeshSurface* surface) {
    if (std::find(surfaces_.begin(), surfaces_.end(), surface) == surfaces_.end())
        surfaces_.push_back(surface);
    MarkDirty(surface->agentTypeID);
}

void NavSystem::RemoveSurface(NavMeshSurface* surface) {
    std::erase(surfaces_, surface);
    // Marks the type even if other surfaces still use it: Rebuild then either builds from those or
    // removes the mesh.
    MarkDirty(surface->agentTypeID);
}

void NavSystem::MarkDirty(int agentTypeID) {
    dirty_.insert(agentTypeID);
}

void NavSystem::MarkAllDirty() {
    for (auto* s : surfaces_)
        dirty_.insert(s->agentTypeID);
    // Types built earlier are included because their last surface may have gone or changed type,
    // and their mesh must then be removed.
    dirty_.insert(builtFromSurfaces_.begin(), builtFromSurfaces_.end());
}

void NavSystem::RebuildIfDirty() {
    // The rebuilding_ test stops a call made during a build from starting a nested one.
    if (rebuilding_ || dirty_.empty()) return;
    // Surfaces whose agent type changed since they were enabled are found here too: their
    // new type gets a mesh and the old one loses it.
    for (auto* s : surfaces_) {
        // If a surface went from type 0 to 1, this adds 1 when it has no mesh yet, and the loop
        // below adds 0 when no other surface uses it.
        if (!builtFromSurfaces_.count(s->agentTypeID)) dirty_.insert(s->agentTypeID);
    }
    for (int id : builtFromSurfaces_) {
        if (std::none_of(surfaces_.begin(), surfaces_.end(),
                         [&](auto* s) { return s->agentTypeID == id; }))
            dirty_.insert(id);
    }
    // Rebuild erases from dirty_, so the loop must run over a separate set. Ids marked during the
    // builds stay in dirty_ for the next call.
    auto dirty = std::move(dirty_);
    dirty_.clear();
    for (int id : dirty)
        Rebuild(id);
}

NavBuildInput NavSystem::CollectInput(int agentTypeID, std::string& owner) {
    NavBuildInput input;
    // Shared by all surfaces of this type, so an object that two of them cover is added once.
    std::unordered_set<const void*> seen;
    for (auto* s : surfaces_) {
        if (s->agentTypeID != agentTypeID) continue;
        if (owner.empty()) owner = s->GetName();
        NavGeometry g;
        for (auto& collect : collectors_)
            collect(*s, g, seen);
        // Clipping must come before the append, since each surface has its own box; code-supplied
        // geometry is added after it and is not clipped.
        s->ClipToVolume(g);
        input.geometry.Append(g);
        input.geometry.Append(s->sourceGeometry());
    }
    for (auto* v : FindObjectsOfType<NavMeshModifierVolume>())
        input.volumes.push_back(v->WorldVolume());
    int nextId = 1;
    linkOwners_.clear();
    for (auto* l : FindObjectsOfType<NavMeshLink>()) {
        if (l->agentTypeID >= 0 && !NavSettings::FindSettings(l->agentTypeID)) {
            Log::Error(nav::Format(kLinkUnknownType, {{"object", l->GetName()},
                                                      {"id", std::to_string(l->agentTypeID)}}));
            continue;
        }
        if (l->agentTypeID >= 0 && l->agentTypeID != agentTypeID) continue;
        NavLinkDesc d = l->WorldLink();
        // Ids count accepted links from 1, and the owner's name is stored in the same step: the
        // link with userId 3 has its name at linkOwners_[2]. Skipped links must use up neither.
        d.userId = nextId++;
        input.links.push_back(d);
        linkOwners_.push_back(l->GetName());
    }
    return input;
}

void NavSystem::Rebuild(int agentTypeID) {
    rebuilding_ = true;
    // Cleared before the build, so a mark set while it runs is not lost.
    dirty_.erase(agentTypeID);
    bool any = false;
    for (auto* s : surfaces_) {
        if (s->agentTypeID != agentTypeID) continue;
        any = true;
        if (!NavSettings::FindSettings(agentTypeID)) {
            Log::Error(nav::Format(kSurfaceUnknownType, {{"object", s->GetName()},
                                                         {"id", std::to_string(agentTypeID)}}));
        }
    }
    if (!any || !NavSettings::FindSettings(agentTypeID)) {
        // Only a mesh recorded as built from surfaces is removed; one that was added in another
        // way stays.
        if (builtFromSurfaces_.erase(agentTypeID)) NavMesh::RemoveNavMeshData(agentTypeID);
        rebuilding_ = false;
        return;
    }
    std::string owner;
    NavBuildInput input = CollectInput(agentTypeID, owner);
    NavBuildStats stats;
    // If the build fails, the record of built types and the previous statistics stay as they were.
    if (NavMesh::BuildNavMesh(agentTypeID, input, owner, &stats)) {
        builtFromSurfaces_.insert(agentTypeID);
        stats_[agentTypeID] = stats;
        ReportDetachedLinks(*NavMesh::GetNavMeshData(agentTypeID), input);
    }
    rebuilding_ = false;
}

// A link whose end lies off the mesh is silently unusable: tell the content's author.
void NavSystem::ReportDetachedLinks(const NavMeshData& data, const NavBuildInput& input) const {
    const float r = data.settings().agentRadius;
    // Relies on linkOwners_ from the CollectInput call that produced this input; another
    // collection in between would pair links with the wrong names.
    for (size_t i = 0; i < input.links.size() && i < linkOwners_.size(); ++i) {
        const NavLinkDesc& l = input.links[i];
        // With radius 0.5 and climb 0.4, a link of width 0 reaches 0.5 + 0.4 = 0.9, and one of
        // width 3 reaches 1.5 + 0.4 = 1.9.
        const float reach = std::max(l.width * 0.5f, r) + data.settings().agentClimb;
        NavMeshHit hit;
        for (auto [point, name] : {std::pair{l.start, "start"}, std::pair{l.end, "end"}}) {
            // The mask -1 has all bits set, so no area is excluded from the test.
            if (data.SamplePosition(point, reach, -1, hit)) continue;
            Log::Warning(nav::Format(
                kLinkDetached,
                {{"object", linkOwners_[i]}, {"end", name}, {"type", data.settings().name}}));
        }
    }
}

NavBuildStats NavSystem::LastBuildStats(int agentTypeID) const {
    auto it = stats_.find(agentTypeID);
    return it == stats_.end() ? NavBuildStats{} : it->second;
}

void NavSystem::StepAgents(float dt) {
    // Uses an index and reads size() on each pass because SystemStep may add or remove agents,
    // which could invalidate iterators.
    for (size_t i = 0; i < agents_.size(); ++i)
        agents_[i]->SystemStep(dt);
}

}  // namespace eng
