#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/core/signal.hpp"
#include "engine/nav/nav_types.hpp"

namespace eng {

// The process-wide navigation settings: the agent types (each gets its own navigation mesh) and
// the area table (names and traversal costs). Agent types "Humanoid" (id 0), "SmallAgent" and
// "Big Agent" exist by default; content may replace the list.
class NavSettings {
  public:
    static constexpr const char* kContentFile = "navigation.json";
    static constexpr const char* kHumanoid = "Humanoid";
    static constexpr const char* kSmallAgent = "SmallAgent";
    static constexpr const char* kBigAgent = "Big Agent";

    // Restores the default agent types and areas.
    static void ResetToDefaults();
    // Reads {"agentTypes": [{"id", "name", "radius", "height", "climb", "slope", "voxelSize",
    // "tileSize", "minRegionArea"}], "areas": [{"index", "name", "cost"}]}. Every problem is a
    // logged error naming `file`; faulty entries are skipped. False when anything was wrong.
    static bool Load(const nlohmann::json& doc, const std::string& file);
    // Loads kContentFile from the content root when it exists.
    static void LoadFromContent();

    // Agent types.
    static int GetSettingsCount();
    static NavMeshBuildSettings GetSettingsByIndex(int index);
    // The settings of `agentTypeID`; agentTypeID -1 in the result when there is none.
    static NavMeshBuildSettings GetSettingsByID(int agentTypeID);
    static const NavMeshBuildSettings* FindSettings(int agentTypeID);
    // "" for an unknown id.
    static std::string GetSettingsNameFromID(int agentTypeID);
    // The id of the first agent type with this name, or -1.
    static int GetAgentTypeIDByName(const std::string& name);
    // Adds or replaces (same id) an agent type; false (logged) for invalid values.
    static bool SetSettings(const NavMeshBuildSettings& settings);
    static void RemoveSettings(int agentTypeID);

    // Areas: index 0..kMaxAreas-1; 0 "Walkable", 1 "Not Walkable", 2 "Jump" by default.
    static int GetAreaFromName(const std::string& name);  // -1 when unknown
    static std::string GetAreaName(int area);
    static float GetAreaCost(int area);
    // Costs below 1 are raised to 1 (lower costs would break the path search's estimate).
    static void SetAreaCost(int area, float cost);
    static void SetAreaName(int area, const std::string& name);

    // Raised after the agent types changed (meshes are rebuilt).
    static Signal<>& changed();
};

}  // namespace eng
