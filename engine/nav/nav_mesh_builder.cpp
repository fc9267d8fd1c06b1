/*
 * Turns triangle geometry into a Detour mesh made of a grid of tiles. Build validates the input,
 * lays out the grid, sorts triangles into tiles, builds the tiles on several threads and then adds
 * them to the mesh on the calling thread. Tile memory changes hands on the way: it belongs to the
 * results until addTile accepts it, then to the mesh, which NavMeshData finally owns.
 */
#include "engine/nav/nav_mesh_builder.hpp"

#include <DetourAlloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/nav/nav_tile_builder.hpp"

namespace eng {

namespace {

constexpr int kMaxThreads = 8;

int NextPow2(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Rounds up: 1 gives 0, 5 gives 3, 8 gives 3.
int Log2(int v) {
    int b = 0;
    while ((1 << b) < v)
        ++b;
    return b;
}

// Triangle indices per tile: each triangle goes to every tile its bounds (plus the tile
// border) overlap.
std::vector<std::vector<int>> BucketTriangles(const NavGeometry& g,
                                              const nav::TileGridConfig& grid) {
    std::vector<std::vector<int>> buckets(static_cast<size_t>(grid.tilesX * grid.tilesZ));
    const float tw = grid.tileWorld();
    const float border = static_cast<float>(grid.borderSize) * grid.cs;
    // Clamping keeps indices valid where the border reaches past the grid or a vertex lies exactly
    // on its far edge. With tiles 16 wide and a border of 1, a triangle spanning 14 to 15.5 widens
    // to 13 to 16.5 and lands in tiles 0 and 1.
    auto tileOf = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / tw)), 0, count - 1);
    };
    for (int t = 0; t < g.TriangleCount(); ++t) {
        float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
        for (int k = 0; k < 3; ++k) {
            const Vec3& v =
                g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(t * 3 + k)])];
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z);
            maxZ = std::max(maxZ, v.z);
        }
        const int x0 = tileOf(minX - border, grid.bmin[0], grid.tilesX);
        const int x1 = tileOf(maxX + border, grid.bmin[0], grid.tilesX);
        const int z0 = tileOf(minZ - border, grid.bmin[2], grid.tilesZ);
        const int z1 = tileOf(maxZ + border, grid.bmin[2], grid.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                buckets[static_cast<size_t>(z * grid.tilesX + x)].push_back(t);
    }
    return buckets;
}

std::vector<nav::TileResult> BuildTiles(const NavMeshBuildSettings& s,
                                        const nav::TileGridConfig& grid,
                                        const nav::PreparedGeometry& geo,
                                        const std::vector<std::vector<int>>& buckets,
                                        const NavBuildInput& input, int threads) {
    const int count = grid.tilesX * grid.tilesZ;
    std::vector<nav::TileResult> results(static_cast<size_t>(count));
    // The shared counter hands out each tile index once, and a worker writes only to that slot of
    // `results`, so no lock is needed and the order does not depend on timing. Index 6 in a grid 4
    // tiles wide is x 2, z 1, matching the layout of `buckets`.
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++)
            results[static_cast<size_t>(i)] =
                nav::BuildTile(s, grid, geo, buckets[static_cast<size_t>(i)], input,
                               i % grid.tilesX, i / grid.tilesX);
    };
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency() may return 0, which the clamp raises to 1. `count` must be at least
    // 1, as std::clamp needs its lower bound not to exceed the upper.
    threads = std::clamp(threads, 1, std::min(kMaxThreads, count));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: 4 threads means 3 spawned.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& th : pool)
        th.join();
    return results;
}

bool Validate(const NavMeshBuildSettings& s, const NavBuildInput& input, std::string& error) {
    // The comparisons are negated so that NaN, for which every comparison is false, is rejected as
    // well.
    if (s.agentTypeID < 0 || !(s.agentRadius > 0.0f) || !(s.agentHeight > 0.0f) ||
        !(s.agentClimb >= 0.0f) || !(s.agentSlope >= 0.0f && s.agentSlope <= 90.0f) ||
        !(s.voxelSize >= 0.0f))
        return error = "invalid agent settings", false;
    const int bad = input.geometry.CountInvalidTriangles();
    if (bad > 0) return error = std::to_string(bad) + " invalid triangles", false;
    return true;
}

}  // namespace

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshBuildSettings& settings,
                                                   const NavBuildInput& input, std::string& error,
                                                   NavBuildStats* stats, int threads) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!Validate(settings, input, error)) return nullptr;
    Vec3 bmin, bmax;
    // Without bounds the grid collapses to the origin, and the build goes on to an empty mesh
    // instead of failing.
    if (!input.geometry.Bounds(bmin, bmax)) bmin = bmax = Vec3{};
    const nav::TileGridConfig grid = nav::MakeTileGrid(settings, bmin, bmax);
    const nav::PreparedGeometry geo = nav::PrepareGeometry(input.geometry, settings.agentSlope);
    const auto buckets = BucketTriangles(input.geometry, grid);
    auto results = BuildTiles(settings, grid, geo, buckets, input, threads);

    // Tile and polygon indices share 22 bits, leaving the 10 salt bits Detour requires in a 32-bit
    // reference. For 100 tiles, rounding up to 128 takes 7 bits, so 15 remain: 128 tiles of up to
    // 32768 polygons.
    const int tileBits = Log2(NextPow2(grid.tilesX * grid.tilesZ));
    dtNavMeshParams params{};
    params.orig[0] = grid.bmin[0];
    params.orig[1] = grid.bmin[1];
    params.orig[2] = grid.bmin[2];
    params.tileWidth = params.tileHeight = grid.tileWorld();
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << std::min(20, 22 - tileBits);
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        // No tile has been handed to the mesh yet, so their buffers must be freed here. Both free
        // functions accept null.
        dtFreeNavMesh(mesh);
        for (auto& r : results)
            dtFree(r.data);
        error = "navigation mesh allocation failed";
        return nullptr;
    }
    NavBuildStats st;
    // Results are visited in grid order, so the tile named in `error` does not depend on which
    // thread finished first.
    for (auto& r : results) {
        if (!r.error.empty() && error.empty())
            error = "tile " + std::to_string(r.tx) + "," + std::to_string(r.tz) + ": " + r.error;
        if (!r.data) continue;
        // DT_TILE_FREE_DATA makes the mesh free the buffer later, but only once the tile is
        // accepted; after a failure it still has to be freed here.
        if (dtStatusFailed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(r.data);
            continue;
        }
        ++st.tiles;
    }
    // NavMeshData owns `mesh` from here on, so the early return below releases it without an
    // explicit free.
    auto data = std::make_shared<NavMeshData>(settings, mesh, input.links);
    if (!data->valid()) {
        error = "navigation mesh query allocation failed";
        return nullptr;
    }
    st.polys = data->polyCount();
    st.triangles = input.geometry.TriangleCount();
    st.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (stats) *stats = st;
    return data;
}

}  // namespace eng
