/*
 * Spreads picks over a map by keeping free points in the finest cells of a grid and taken-point
 * counts at each level above them. Initialize must succeed first: it filters the points, sizes the
 * grids and files the points by cell. A search walks down from the 2 x 2 level, backs out of
 * branches without a match and adds its counts on the way back up. FreePoint and OccupyPoint skip
 * the search and change one point's cell and all its ancestors directly, so both routes leave the
 * same counts.
 */
#include "game/world/grid_point_distributor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"

namespace {

bool Approximately(float a, float b) {
    // The tolerance grows with the values, and the tiny floor makes 0 equal 0. Without it the test
    // would be 0 < 0, the group in GetPoint would stay empty and its outer loop would never
    // advance.
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <
           std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

float Fraction(float v, float min, float max) {
    // A range without width gives 0 instead of a division by zero.
    if (max - min <= 0.0f) return 0.0f;
    return std::clamp((v - min) / (max - min), 0.0f, 1.0f);
}

}  // namespace

bool GridPointDistributor::Initialize(const std::vector<IDistributablePoint*>* points,
                                      int maxBusyPointsCount, MapBounds bounds, eng::Random* rnd,
                                      bool fakeOccupancy) {
    if (!points) {
        eng::Log::Error("Невозможно инициализировать GridPointDistributor без списка точек");
        return false;
    }
    if (bounds.extents.x * 2.0f <= 0.0f || bounds.extents.z * 2.0f <= 0.0f) {
        eng::Log::Error(
            "Невозможно инициализировать GridPointDistributor с нулевыми границами карты");
        return false;
    }
    const eng::Vec3 min = bounds.center - bounds.extents;
    const eng::Vec3 max = bounds.center + bounds.extents;
    std::vector<IDistributablePoint*> accepted;
    accepted.reserve(points->size());
    for (IDistributablePoint* p : *points) {
        if (!p) {
            eng::Log::Error("GridPointDistributor содержит пустую точку");
            continue;
        }
        if (std::find(accepted.begin(), accepted.end(), p) != accepted.end()) {
            eng::Log::Error("GridPointDistributor содержит дубликат точки");
            continue;
        }
        const eng::Vec3 pos = p->Position();
        // Points exactly on the border pass; height is not looked at.
        if (pos.x < min.x || pos.x > max.x || pos.z < min.z || pos.z > max.z) {
            eng::Log::Info("GridPointDistributor содержит точку за границами карты");
            continue;
        }
        accepted.push_back(p);
    }
    mapBounds = bounds;
    // A caller's generator is borrowed and must outlive the searches; with none given, the
    // distributor owns one.
    if (!rnd) {
        ownRandom_ = std::make_unique<eng::Random>();
        rnd = ownRandom_.get();
    }
    random = rnd;
    useFakeOccupancy = fakeOccupancy;

    // Finds the smallest k, at least 1, whose 2^k x 2^k cells can hold the busy points at one per
    // cell. For 30 busy points the root 5.48 rounds up to 6, so k becomes 3 and the finest grid is
    // 8 x 8.
    const double busyRoot =
        std::ceil(std::sqrt(static_cast<double>(std::max(maxBusyPointsCount, 0))));
    int k = 1;
    while (static_cast<double>(1 << k) < busyRoot)
        ++k;
    detailLevelsCount = k;
    const size_t finest = static_cast<size_t>(1) << k;
    const size_t cells = finest * finest;
    // Room for about twice the average: 100 points in 64 cells give 100 / 64 * 2 = 2 by integer
    // division. This is a reserve, not a limit.
    const size_t perCell = std::max<size_t>(accepted.size() / cells * 2, 1);
    grid.assign(finest, std::vector<std::vector<IDistributablePoint*>>(finest));
    for (auto& column : grid)
        for (auto& set : column)
            set.reserve(perCell);
    occupancyGrids.clear();
    fakeOccupancyGrids.clear();
    for (int level = 0; level < k; ++level) {
        // Level 0 is 2 cells wide and level k - 1 is 2^k wide, the same size as the grid of free
        // points.
        const size_t n = static_cast<size_t>(baseGridSize) << level;
        occupancyGrids.emplace_back(n, std::vector<int>(n, 0));
        if (useFakeOccupancy) fakeOccupancyGrids.emplace_back(n, std::vector<int>(n, 0));
    }
    levelToSortedCellsByOccupancy.assign(static_cast<size_t>(k), {});
    levelToLeastOccupiedCells.assign(static_cast<size_t>(k), {});
    for (int level = 0; level < k; ++level) {
        levelToSortedCellsByOccupancy[static_cast<size_t>(level)].reserve(4);
        levelToLeastOccupiedCells[static_cast<size_t>(level)].reserve(4);
    }
    suitablePoints.clear();
    suitablePoints.reserve(std::max<size_t>(accepted.size() / cells, 1) * 4);
    // All accepted points start free, which agrees with the zeroed counts.
    for (IDistributablePoint* p : accepted) {
        const eng::Vec3 pos = p->Position();
        FreeSet(GetCellIndex(k - 1, pos.x, pos.z)).push_back(p);
    }
    acceptedCount_ = static_cast<int>(accepted.size());
    accepted_ = std::unordered_set<IDistributablePoint*>(accepted.begin(), accepted.end());
    initialized_ = true;
    return true;
}

int GridPointDistributor::FreePointsCount() const {
    int n = 0;
    for (const auto& column : grid)
        for (const auto& set : column)
            n += static_cast<int>(set.size());
    return n;
}

GridPointDistributor::CellIndex GridPointDistributor::GetCellIndex(int detailLevel, float x,
                                                                   float z) const {
    const int n = baseGridSize << detailLevel;
    const eng::Vec3 min = mapBounds.center - mapBounds.extents;
    const eng::Vec3 max = mapBounds.center + mapBounds.extents;
    // On a map from -10 to 10 at level 1, x = 3 gives 0.65 * 4 = 2.6, so column 2. The far border
    // x = 10 gives 4, which the clamp brings back to column 3.
    const float tx = Fraction(x, min.x, max.x);
    const float tz = Fraction(z, min.z, max.z);
    return {std::clamp(static_cast<int>(std::floor(tx * static_cast<float>(n))), 0, n - 1),
            std::clamp(static_cast<int>(std::floor(tz * static_cast<float>(n))), 0, n - 1)};
}

float GridPointDistributor::GetOccupancy(CellIndex c, int detailLevel) const {
    const size_t l = static_cast<size_t>(detailLevel);
    const size_t x = static_cast<size_t>(c.x);
    const size_t y = static_cast<size_t>(c.y);
    float value = static_cast<float>(occupancyGrids[l][x][y]);
    if (useFakeOccupancy) value += static_cast<float>(fakeOccupancyGrids[l][x][y]);
    return value;
}

std::pair<GridPointDistributor::CellIndex, GridPointDistributor::CellIndex>
GridPointDistributor::AscendDetailLevel(CellIndex c) {
    // Two opposite corners of the 2 x 2 block that covers this cell one level finer: (3, 1) gives
    // (6, 2) and (7, 3).
    return {{c.x * 2, c.y * 2}, {c.x * 2 + 1, c.y * 2 + 1}};
}

GridPointDistributor::CellIndex GridPointDistributor::DescendDetailLevel(CellIndex c,
                                                                         int curDetailLevel) {
    // Maps the cell's centre onto the next coarser level, which has half as many columns. Column 5
    // of 8 at level 2 gives 5.5 / 8 * 4 = 2.75, so column 2.
    const float n = static_cast<float>(baseGridSize << curDetailLevel);
    const float m = static_cast<float>(1 << curDetailLevel);
    const float tx = std::clamp((static_cast<float>(c.x) + 0.5f) / n, 0.0f, 1.0f);
    const float ty = std::clamp((static_cast<float>(c.y) + 0.5f) / n, 0.0f, 1.0f);
    return {static_cast<int>(std::floor(tx * m)), static_cast<int>(std::floor(ty * m))};
}

void GridPointDistributor::Swap(std::vector<CellIndex>& cells, size_t a, size_t b) {
    std::swap(cells[a], cells[b]);
}

// A bubble sort, enough for the four children it is given; it stops at the first pass without a
// swap. Fake counts weigh in through GetOccupancy.
void GridPointDistributor::SortByCapacity(std::vector<CellIndex>& cells, int detailLevel) const {
    for (size_t pass = 0; pass + 1 < cells.size(); ++pass) {
        bool swapped = false;
        for (size_t i = 0; i + 1 < cells.size() - pass; ++i)
            if (GetOccupancy(cells[i], detailLevel) > GetOccupancy(cells[i + 1], detailLevel)) {
                Swap(cells, i, i + 1);
                swapped = true;
            }
        if (!swapped) return;
    }
}

void GridPointDistributor::AddUpwards(std::vector<IntGrid>& grids, CellIndex cell, int delta) {
    for (int level = detailLevelsCount - 1; level >= 0; --level) {
        grids[static_cast<size_t>(level)][static_cast<size_t>(cell.x)]
             [static_cast<size_t>(cell.y)] += delta;
        // Level 0 has no parent level, so the climb ends there.
        if (level > 0) cell = DescendDetailLevel(cell, level);
    }
}

IDistributablePoint* GridPointDistributor::GetPoint(const Predicate& predicate) {
    if (!initialized_) return nullptr;
    IDistributablePoint* point = nullptr;
    return GetPoint(point, 0, {0, 0}, predicate) ? point : nullptr;
}

bool GridPointDistributor::GetPoint(IDistributablePoint*& point, int d, CellIndex c,
                                    const Predicate& predicate) {
    // Here c is a cell of level d - 1, and the step chooses among its four children at level d.
    // Past the last level, c is itself a finest cell.
    if (d == detailLevelsCount) return SearchFinestCell(point, c, predicate);
    const size_t level = static_cast<size_t>(d);
    // Each level has its own working lists, so the recursive call below cannot overwrite the ones
    // still in use here.
    std::vector<CellIndex>& sorted = levelToSortedCellsByOccupancy[level];
    std::vector<CellIndex>& group = levelToLeastOccupiedCells[level];
    sorted.clear();
    sorted.push_back({2 * c.x, 2 * c.y});
    sorted.push_back({2 * c.x, 2 * c.y + 1});
    sorted.push_back({2 * c.x + 1, 2 * c.y});
    sorted.push_back({2 * c.x + 1, 2 * c.y + 1});
    SortByCapacity(sorted, d);
    size_t start = 0;
    while (start < sorted.size()) {
        // Cells with equal counts form one group. Counts 0, 0, 1, 3 are tried as {0, 0}, then {1},
        // then {3}, so a fuller cell is reached when the emptier ones had no match.
        const float least = GetOccupancy(sorted[start], d);
        group.clear();
        for (size_t i = start;
             i < sorted.size() && Approximately(GetOccupancy(sorted[i], d), least); ++i)
            group.push_back(sorted[i]);
        start += group.size();
        while (!group.empty()) {
            const size_t pick =
                static_cast<size_t>(random->Range(0, static_cast<int>(group.size())));
            const CellIndex cell = group[pick];
            if (GetPoint(point, d + 1, cell, predicate)) {
                // Counted after the deeper search has succeeded, so a dead end leaves no trace in
                // the real counts.
                ++occupancyGrids[level][static_cast<size_t>(cell.x)][static_cast<size_t>(cell.y)];
                return true;
            }
            group.erase(group.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
    return false;
}

bool GridPointDistributor::SearchFinestCell(IDistributablePoint*& point, CellIndex c,
                                            const Predicate& predicate) {
    std::vector<IDistributablePoint*>& set = FreeSet(c);
    // A visit to a cell with no free points makes it and its ancestors look fuller, so later
    // searches try them later. A cell whose free points merely fail the predicate is not marked.
    if (useFakeOccupancy && set.empty()) AddUpwards(fakeOccupancyGrids, c, 1);
    suitablePoints.clear();
    for (IDistributablePoint* p : set)
        if (!predicate || predicate(p)) suitablePoints.push_back(p);
    if (suitablePoints.empty()) return false;
    point = suitablePoints[static_cast<size_t>(
        random->Range(0, static_cast<int>(suitablePoints.size())))];
    // The point leaves the free set here, while the counts are raised by the GetPoint calls that
    // led to this cell.
    set.erase(std::find(set.begin(), set.end(), point));
    return true;
}

bool GridPointDistributor::FreePoint(IDistributablePoint* point) {
    if (!initialized_ || !accepted_.contains(point)) return false;
    const eng::Vec3 pos = point->Position();
    // The cell is worked out from the current position, so a point must stay in the cell it was
    // filed under.
    const CellIndex c = GetCellIndex(detailLevelsCount - 1, pos.x, pos.z);
    std::vector<IDistributablePoint*>& set = FreeSet(c);
    // Freeing a point twice is refused; otherwise it would be listed twice and the counts would
    // drop too far.
    if (std::find(set.begin(), set.end(), point) != set.end()) return false;
    set.push_back(point);
    AddUpwards(occupancyGrids, c, -1);
    return true;
}

bool GridPointDistributor::OccupyPoint(IDistributablePoint* point) {
    if (!initialized_ || !accepted_.contains(point)) return false;
    const eng::Vec3 pos = point->Position();
    const CellIndex c = GetCellIndex(detailLevelsCount - 1, pos.x, pos.z);
    std::vector<IDistributablePoint*>& set = FreeSet(c);
    const auto it = std::find(set.begin(), set.end(), point);
    // Already taken, so counting it again would break the match between counts and taken points.
    if (it == set.end()) return false;
    set.erase(it);
    AddUpwards(occupancyGrids, c, 1);
    return true;
}
