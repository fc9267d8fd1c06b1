#pragma once

#include <functional>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/loop/engine_system.hpp"
#include "engine/nav/nav_mesh_builder.hpp"

namespace eng {

class NavMeshAgent;
class NavMeshSurface;

// Drives navigation: builds the mesh of every agent type that has enabled surfaces (again
// whenever a surface, link or area volume comes or goes, or the agent types change), and
// after Update and the routines moves every enabled agent. Builds wait for the next scene
// change, query or agent step, so the surfaces of a scene being loaded are built together.
// Links whose ends miss the built mesh are logged as warnings naming the link's object.
class NavSystem final : public EngineSystem {
  public:
    // Adds a surface's static geometry (for example from colliders) to a build; objects whose
    // identity is already in `seen` are skipped so that overlapping surfaces count them once.
    using SourceCollector = std::function<void(const NavMeshSurface&, NavGeometry&,
                                               std::unordered_set<const void*>& seen)>;

    static NavSystem& Get();

    SystemId id() const override { return SystemId::Navigation; }
    void PreLateUpdate(float dt) override;
    void SceneChanged() override;
    void Shutdown() override;

    void AddAgent(NavMeshAgent* agent);
    void RemoveAgent(NavMeshAgent* agent);
    void AddSurface(NavMeshSurface* surface);
    void RemoveSurface(NavMeshSurface* surface);
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

    void MarkDirty(int agentTypeID);
    // Every agent type that has a surface (links, volumes and settings changes).
    void MarkAllDirty();
    void RebuildIfDirty();
    // Rebuilds one agent type's mesh from its surfaces now.
    void Rebuild(int agentTypeID);
    // Statistics of the last build of an agent type (zeros before).
    NavBuildStats LastBuildStats(int agentTypeID) const;

    void AddSourceCollector(SourceCollector collector) {
        collectors_.push_back(std::move(collector));
    }
    // Collects the input for one agent type from every surface of that type.
    NavBuildInput CollectInput(int agentTypeID, std::string& owner);

    // Moves every agent by `dt` seconds (what PreLateUpdate does).
    void StepAgents(float dt);

  private:
    NavSystem();
    void ReportDetachedLinks(const NavMeshData& data, const NavBuildInput& input) const;

    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshSurface*> surfaces_;
    std::set<int> dirty_;
    std::set<int> builtFromSurfaces_;
    std::map<int, NavBuildStats> stats_;
    std::vector<SourceCollector> collectors_;
    std::vector<std::string> linkOwners_;  // object names of the links of the last collection
    Connection settingsChanged_;
    bool rebuilding_ = false;
};

}  // namespace eng
