#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh_data.hpp"

namespace eng {

// Everything a navigation mesh is built from.
struct NavBuildInput {
    NavGeometry geometry;
    std::vector<NavAreaVolume> volumes;
    std::vector<NavLinkDesc> links;
};

struct NavBuildStats {
    int tiles = 0;
    int polys = 0;
    int triangles = 0;
    double seconds = 0.0;
};

// Builds a tiled navigation mesh for one agent type from triangle geometry. Tiles are built in
// parallel; the result is the same whatever the thread count. Walkable polygons carry the flag
// bit of their area, so an area mask filters them.
class NavMeshBuilder {
  public:
    // Null with `error` set when the settings or geometry cannot make a mesh; an empty mesh
    // (no walkable surface) is a valid result. When single tiles fail, the mesh comes without
    // them and `error` names the first failed tile.
    static std::shared_ptr<NavMeshData> Build(const NavMeshBuildSettings& settings,
                                              const NavBuildInput& input, std::string& error,
                                              NavBuildStats* stats = nullptr, int threads = 0);
};

}  // namespace eng
