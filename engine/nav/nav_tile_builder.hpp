#pragma once

#include <string>
#include <vector>

#include "engine/nav/nav_mesh_builder.hpp"

namespace eng::nav {

// The voxel configuration shared by every tile of one build.
struct TileGridConfig {
    float cs = 0.1f, ch = 0.05f;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int tileSize = 128;  // voxels
    int tilesX = 0, tilesZ = 0;
    int borderSize = 0;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
    float walkableSlope = 45.0f;
    int minRegionArea = 0, mergeRegionArea = 0;
    float tileWorld() const { return static_cast<float>(tileSize) * cs; }
};

// The geometry prepared once per build: flat vertex floats and Recast area ids per triangle.
struct PreparedGeometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;  // Recast area id: area index + 1, 0 unwalkable
};

// A built tile: Detour data owned until handed to the mesh (null data: nothing walkable).
struct TileResult {
    int tx = 0, tz = 0;
    unsigned char* data = nullptr;
    int size = 0;
    std::string error;
};

TileGridConfig MakeTileGrid(const NavMeshBuildSettings& s, const Vec3& bmin, const Vec3& bmax);
PreparedGeometry PrepareGeometry(const NavGeometry& g, float slopeDegrees);
// Builds one tile from the triangles `triIndices` of `geo`.
TileResult BuildTile(const NavMeshBuildSettings& s, const TileGridConfig& grid,
                     const PreparedGeometry& geo, const std::vector<int>& triIndices,
                     const NavBuildInput& input, int tx, int tz);

}  // namespace eng::nav
