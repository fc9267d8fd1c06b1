/*
 * Turns level triangles into Detour navigation tiles by way of Recast's voxel stages. A build
 * first fixes one grid for all tiles, then flattens and classifies the geometry once; after that
 * each tile is built from its own list of triangle numbers. The grid and prepared geometry are
 * only read while a tile is built, and the outcome travels back in the tile result. Area indices
 * are shifted by one on the way in, because Recast keeps id 0 for unwalkable ground, and become
 * single-bit flags on the way out.
 */
#include "engine/nav/nav_tile_builder.hpp"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>

namespace eng::nav {

namespace {

// Converted to voxels in TileConfig: with 0.25 m cells this is 48.
constexpr float kMaxEdgeLength = 12.0f;  // metres
constexpr float kMaxSimplificationError = 1.3f;
constexpr float kMergeRegionArea = 20.0f * 20.0f;  // voxels
// Detour's own limit per polygon; tile creation refuses a larger value.
constexpr int kVertsPerPoly = 6;
constexpr int kDefaultTileSize = 128;

// Recast objects must go back through their matching rcFree function. With these deleters every
// early return in BuildPolyMeshes releases what was allocated so far.
struct HfDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct ChfDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct CsetDel {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PmeshDel {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DmeshDel {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// An explicit size is used unclamped. Otherwise a third of the radius, held to 0.02 to 0.5 m:
// radius 0.5 gives about 0.167, radius 3 gives 0.5.
float VoxelSize(const NavMeshBuildSettings& s) {
    if (s.voxelSize > 0.0f) return s.voxelSize;
    return std::clamp(s.agentRadius / 3.0f, 0.02f, 0.5f);
}

// Volumes apply in input order, so a later one wins where two overlap. Recast leaves unwalkable
// spans alone, so no volume can make ground walkable again.
void MarkVolumes(rcContext& ctx, const NavBuildInput& input, rcCompactHeightfield& chf) {
    std::vector<float> verts;
    for (const auto& v : input.volumes) {
        // A footprint needs three points to enclose anything, and an area outside 0 to 15 has no
        // flag bit.
        if (v.footprint.size() < 3 || v.area < 0 || v.area >= kMaxAreas) continue;
        verts.clear();
        for (const auto& p : v.footprint)
            verts.insert(verts.end(), {p.x, p.y, p.z});
        // Area 2 becomes id 3, while the not-walkable area becomes id 0.
        const unsigned char id =
            v.area == kNotWalkableArea ? RC_NULL_AREA : static_cast<unsigned char>(v.area + 1);
        rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(v.footprint.size()), v.minY,
                             v.maxY, id, chf);
    }
}

// Recast stages from rasterisation to the detail mesh; false with `error` on failure, true
// with empty meshes when the tile holds nothing walkable.
bool BuildPolyMeshes(rcContext& ctx, const rcConfig& cfg, const PreparedGeometry& geo,
                     const std::vector<int>& triIndices, const NavBuildInput& input,
                     std::unique_ptr<rcPolyMesh, PmeshDel>& pmesh,
                     std::unique_ptr<rcPolyMeshDetail, DmeshDel>& dmesh, std::string& error) {
    std::unique_ptr<rcHeightfield, HfDel> hf(rcAllocHeightfield());
    if (!hf ||
        !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return error = "heightfield allocation failed", false;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(triIndices.size() * 3);
    areas.reserve(triIndices.size());
    // Each entry is a triangle number, not an index offset: 4 copies indices 12 to 14. The copied
    // indices still refer to the full vertex array, which is why all vertices are passed below.
    for (int t : triIndices) {
        tris.insert(tris.end(), geo.tris.begin() + t * 3, geo.tris.begin() + t * 3 + 3);
        areas.push_back(geo.areas[static_cast<size_t>(t)]);
    }
    if (!rcRasterizeTriangles(&ctx, geo.verts.data(), static_cast<int>(geo.verts.size() / 3),
                              tris.data(), areas.data(), static_cast<int>(areas.size()), *hf,
                              cfg.walkableClimb))
        return error = "rasterisation failed", false;
    // The order matters: this filter can make low obstacles walkable again, so it has to run
    // before the ledge filter, whose result it would otherwise undo.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, ChfDel> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return error = "compact heightfield failed", false;
    // The compact heightfield holds its own data, so the larger span structure can go before the
    // remaining stages allocate theirs.
    hf.reset();
    // Marking comes before erosion so that not-walkable volumes also get a margin of the agent's
    // radius. Marked afterwards, they would let an agent's centre reach their very edge.
    MarkVolumes(ctx, input, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return error = "erosion failed", false;
    // The region partition below reads these distances, so this step cannot be skipped or moved.
    if (!rcBuildDistanceField(&ctx, *chf)) return error = "distance field failed", false;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return error = "region partition failed", false;

    std::unique_ptr<rcContourSet, CsetDel> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return error = "contours failed", false;
    // Leaves both meshes null, which BuildTile reads as an empty tile and not as a failure.
    if (cset->nconts == 0) return true;
    pmesh.reset(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return error = "polygon mesh failed (tile too detailed?)", false;
    dmesh.reset(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return error = "detail mesh failed", false;
    return true;
}

// Parallel arrays in the layout Detour expects: entry i of each describes the same link, with six
// floats per link in `verts`. Detour gets raw pointers into them, so they must live until tile
// creation returns.
struct LinkArrays {
    std::vector<float> verts, rad;
    std::vector<unsigned short> flags;
    std::vector<unsigned char> areas, dir;
    std::vector<unsigned int> ids;
};

// Converts all links for every tile; Detour itself keeps only those that start inside the tile
// being created.
LinkArrays MakeLinkArrays(const NavMeshBuildSettings& s, const TileGridConfig& grid,
                          const std::vector<NavLinkDesc>& links) {
    LinkArrays a;
    for (const auto& l : links) {
        // A skipped link must add to none of the arrays, or the later entries would no longer line
        // up.
        if (l.area < 0 || l.area >= kMaxAreas || l.area == kNotWalkableArea) continue;
        a.verts.insert(a.verts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
        // At least the agent's radius, plus two cells of tolerance for finding ground at the ends.
        // Width 2 with radius 0.5 and 0.25 m cells gives 1.0 + 0.5 = 1.5.
        a.rad.push_back(std::max(l.width * 0.5f, s.agentRadius) + grid.cs * 2.0f);
        // Same encoding as the ground polygons in CreateTileData: area 2 gives flag 4 and id 3.
        // The flags have 16 bits, which is what bounds kMaxAreas.
        a.flags.push_back(static_cast<unsigned short>(1u << l.area));
        a.areas.push_back(static_cast<unsigned char>(l.area + 1));
        a.dir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        a.ids.push_back(static_cast<unsigned int>(l.userId));
    }
    return a;
}

}  // namespace

// Converts the agent's metres to voxels and lays the tile grid over the bounds. All tiles must use
// this one result, or their edges would not meet.
TileGridConfig MakeTileGrid(const NavMeshBuildSettings& s, const Vec3& bmin, const Vec3& bmax) {
    TileGridConfig g;
    g.cs = VoxelSize(s);
    g.ch = g.cs * 0.5f;
    g.tileSize = s.tileSize > 0 ? std::clamp(s.tileSize, 16, 1024) : kDefaultTileSize;
    // Height and radius round up and climb rounds down, so rounding never grants more than the
    // agent can do. With 0.25 m cells (0.125 high), height 2 is 16, climb 0.4 is 3 and radius 0.5
    // is 2.
    g.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / g.ch));
    g.walkableClimb = static_cast<int>(std::floor(s.agentClimb / g.ch));
    g.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / g.cs));
    g.walkableSlope = s.agentSlope;
    // Erosion eats inwards from the edge of the voxel field; this padding, with three spare
    // voxels, keeps that effect outside the tile proper.
    g.borderSize = g.walkableRadius + 3;
    // Square metres to voxel columns: 2.0 with 0.25 m cells is 32.
    g.minRegionArea = static_cast<int>(s.minRegionArea / (g.cs * g.cs));
    g.mergeRegionArea = static_cast<int>(kMergeRegionArea);
    for (int k = 0; k < 3; ++k) {
        g.bmin[k] = bmin[k];
        g.bmax[k] = bmax[k];
    }
    // Leaves room for an agent standing on the highest surface.
    g.bmax[1] += s.agentHeight;
    // Recast puts a surface on the top of its voxel, up to one cell height above the true
    // height. Starting the grid half a cell below a whole metre and lowering the result by half
    // a cell keeps the error within half a cell, and makes it zero for heights on the grid.
    g.bmin[1] = std::floor(g.bmin[1]) - 1.0f - g.ch * 0.5f;
    // Reads the tile size anew on each call, so the loop below sees its own doubling. For 1000 m
    // square and 12.8 m tiles, 79 x 79 = 6241 is too many; 25.6 m tiles give 40 x 40 = 1600. The
    // doubling may pass the clamp of 1024 above.
    auto tiles = [&](int axis) {
        return std::max(1,
                        static_cast<int>(std::ceil((g.bmax[axis] - g.bmin[axis]) / g.tileWorld())));
    };
    // Detour addresses tiles and polygons within 22 bits: keep the tile count to 2^12.
    while (tiles(0) * tiles(2) > 4096)
        g.tileSize *= 2;
    g.tilesX = tiles(0);
    g.tilesZ = tiles(2);
    return g;
}

// Unwalkable triangles are kept with id 0 and not dropped, since they must still be rasterised to
// block the space they fill.
PreparedGeometry PrepareGeometry(const NavGeometry& g, float slopeDegrees) {
    PreparedGeometry p;
    p.verts.reserve(g.vertices.size() * 3);
    for (const auto& v : g.vertices)
        p.verts.insert(p.verts.end(), {v.x, v.y, v.z});
    p.tris = g.indices;
    p.tris.resize(static_cast<size_t>(g.TriangleCount()) * 3);
    const float cosSlope = std::cos(slopeDegrees * mathf::kDeg2Rad);
    p.areas.resize(static_cast<size_t>(g.TriangleCount()), RC_NULL_AREA);
    for (int t = 0; t < g.TriangleCount(); ++t) {
        const Vec3& a = g.vertices[static_cast<size_t>(p.tris[static_cast<size_t>(t * 3)])];
        const Vec3& b = g.vertices[static_cast<size_t>(p.tris[static_cast<size_t>(t * 3 + 1)])];
        const Vec3& c = g.vertices[static_cast<size_t>(p.tris[static_cast<size_t>(t * 3 + 2)])];
        const Vec3 n = Cross(b - a, c - a);
        const float len = n.Length();
        // Triangles beyond the end of the area list count as area 0, plain walkable ground.
        const int area =
            static_cast<size_t>(t) < g.areas.size() ? g.areas[static_cast<size_t>(t)] : 0;
        // The normal's vertical share is the cosine of the slope; its sign is ignored, so winding
        // does not matter. At a limit of 45 degrees (0.707) a 30 degree ramp (0.866) passes and a
        // 60 degree one (0.5) fails. The length test keeps degenerate triangles from dividing by
        // zero.
        if (len > 1e-12f && std::fabs(n.y) / len > cosSlope && area != kNotWalkableArea)
            p.areas[static_cast<size_t>(t)] = static_cast<unsigned char>(area + 1);
    }
    return p;
}

namespace {

// The field covers the tile plus a border on each side. With 0.25 m cells, 128 voxels and border
// 5, tile 1 of a grid starting at x = 0 spans 30.75 to 65.25, which is exactly its width of 138
// voxels.
rcConfig TileConfig(const TileGridConfig& grid, int tx, int tz) {
    rcConfig cfg{};
    cfg.cs = grid.cs;
    cfg.ch = grid.ch;
    cfg.walkableSlopeAngle = grid.walkableSlope;
    cfg.walkableHeight = grid.walkableHeight;
    cfg.walkableClimb = grid.walkableClimb;
    cfg.walkableRadius = grid.walkableRadius;
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / grid.cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = grid.minRegionArea;
    cfg.mergeRegionArea = grid.mergeRegionArea;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = grid.tileSize;
    cfg.borderSize = grid.borderSize;
    cfg.width = cfg.height = grid.tileSize + grid.borderSize * 2;
    cfg.detailSampleDist = grid.cs * 6.0f;
    cfg.detailSampleMaxError = grid.ch;
    const float tw = grid.tileWorld();
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = grid.bmin[0] + static_cast<float>(tx) * tw - border;
    cfg.bmin[1] = grid.bmin[1];
    cfg.bmin[2] = grid.bmin[2] + static_cast<float>(tz) * tw - border;
    cfg.bmax[0] = grid.bmin[0] + static_cast<float>(tx + 1) * tw + border;
    cfg.bmax[1] = grid.bmax[1];
    cfg.bmax[2] = grid.bmin[2] + static_cast<float>(tz + 1) * tw + border;
    return cfg;
}

// Detour tile data from the Recast meshes (heights lowered by half a cell, see MakeTileGrid).
bool CreateTileData(const NavMeshBuildSettings& s, const rcConfig& cfg, rcPolyMesh& pmesh,
                    rcPolyMeshDetail& dmesh, const LinkArrays& links, TileResult& r) {
    // One bit per area, so a query's area mask can be tested directly against the flags: id 3
    // (area 2) gives 4, and id 0 gives no bit at all.
    for (int i = 0; i < pmesh.npolys; ++i)
        pmesh.flags[i] =
            pmesh.areas[i] > 0 ? static_cast<unsigned short>(1u << (pmesh.areas[i] - 1)) : 0;
    for (int i = 0; i < dmesh.nverts; ++i)
        dmesh.verts[i * 3 + 1] -= cfg.ch * 0.5f;
    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    params.offMeshConCount = static_cast<int>(links.ids.size());
    // Without links the pointers stay null from the value initialisation above.
    if (params.offMeshConCount > 0) {
        params.offMeshConVerts = links.verts.data();
        params.offMeshConRad = links.rad.data();
        params.offMeshConFlags = links.flags.data();
        params.offMeshConAreas = links.areas.data();
        params.offMeshConDir = links.dir.data();
        params.offMeshConUserID = links.ids.data();
    }
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    // Detour's second tile axis is the world's z.
    params.tileX = r.tx;
    params.tileY = r.tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    // Polygon vertices are stored as cell offsets from this corner, so moving it lowers them all.
    // The detail vertices hold world heights and needed their own shift above.
    params.bmin[1] -= cfg.ch * 0.5f;
    params.bmax[1] -= cfg.ch * 0.5f;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the buffer comes from Detour's allocator, so it has to be released with dtFree or
    // by the mesh that takes it over.
    if (dtCreateNavMeshData(&params, &r.data, &r.size)) return true;
    r.data = nullptr;
    r.error = "tile data creation failed";
    return false;
}

}  // namespace

// Three outcomes: data set for a usable tile, `error` set on failure, and neither when nothing is
// walkable. Callers must check `error` to tell the last two apart.
TileResult BuildTile(const NavMeshBuildSettings& s, const TileGridConfig& grid,
                     const PreparedGeometry& geo, const std::vector<int>& triIndices,
                     const NavBuildInput& input, int tx, int tz) {
    TileResult r;
    r.tx = tx;
    r.tz = tz;
    // A tile without triangles stays empty even if links start in it.
    if (triIndices.empty()) return r;
    const rcConfig cfg = TileConfig(grid, tx, tz);
    // False turns off Recast's logging and timers; failures are reported through `error` instead.
    rcContext ctx(false);
    std::unique_ptr<rcPolyMesh, PmeshDel> pmesh;
    std::unique_ptr<rcPolyMeshDetail, DmeshDel> dmesh;
    if (!BuildPolyMeshes(ctx, cfg, geo, triIndices, input, pmesh, dmesh, r.error)) return r;
    if (!pmesh || pmesh->npolys == 0) return r;
    // Vertex indices are 16 bits wide and 0xffff marks an unused polygon slot, so it cannot also
    // be a vertex.
    if (pmesh->nverts >= 0xffff) return r.error = "tile has too many vertices", r;
    // The link arrays are a temporary that lives until this call has returned, long enough for the
    // pointers taken from it.
    CreateTileData(s, cfg, *pmesh, *dmesh, MakeLinkArrays(s, grid, input.links), r);
    return r;
}

}  // namespace eng::nav
