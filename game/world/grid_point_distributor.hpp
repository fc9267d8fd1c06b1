#pragma once

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/math.hpp"

// A point a distributor can hand out; only its x and z count.
class IDistributablePoint {
  public:
    virtual ~IDistributablePoint() = default;
    virtual eng::Vec3 Position() const = 0;
};

// Hands out the points of one item kind spread evenly over a map's ground plane. A hierarchy of
// square grids (2 x 2 up to 2^k x 2^k cells) counts the taken points under each cell; a search
// descends from the coarsest level into one of the least occupied cells (at random among equals)
// and takes a random free point of the chosen finest cell that passes the caller's filter.
//
// Guarantees: the occupancy of a cell at every level equals the number of taken points under it;
// a failed search changes no occupancy (fake counts may grow); missing, duplicate and out-of-map
// points are logged at initialisation and never handed out; freeing or occupying a point the
// distributor never accepted changes nothing. A search allocates nothing once the
// working lists have grown.
class GridPointDistributor {
  public:
    struct CellIndex {
        int x = 0;
        int y = 0;
        bool operator==(const CellIndex&) const = default;
    };
    struct MapBounds {
        eng::Vec3 center{};
        eng::Vec3 extents{};  // half the size
    };
    using Predicate = std::function<bool(IDistributablePoint*)>;

    static constexpr int baseGridSize = 2;

    // False (with the error logged) when there is no list or the box is empty; the distributor
    // is then unusable.
    bool Initialize(const std::vector<IDistributablePoint*>* points, int maxBusyPointsCount,
                    MapBounds mapBounds, eng::Random* random, bool useFakeOccupancy);
    bool IsInitialized() const { return initialized_; }

    // A free point passing `predicate` (empty: every point), now taken; null when none passes.
    IDistributablePoint* GetPoint(const Predicate& predicate = {});
    bool FreePoint(IDistributablePoint* point);
    bool OccupyPoint(IDistributablePoint* point);

    CellIndex GetCellIndex(int detailLevel, float x, float z) const;
    float GetOccupancy(CellIndex cellIndex, int detailLevel) const;
    static std::pair<CellIndex, CellIndex> AscendDetailLevel(CellIndex cellIndex);
    static CellIndex DescendDetailLevel(CellIndex cellIndex, int curDetailLevel);

    int DetailLevelsCount() const { return detailLevelsCount; }
    int AcceptedPointsCount() const { return acceptedCount_; }
    int FreePointsCount() const;
    bool drawGridGizmo = false;

  private:
    using IntGrid = std::vector<std::vector<int>>;

    bool GetPoint(IDistributablePoint*& point, int detailLevel, CellIndex cellIndex,
                  const Predicate& predicate);
    bool SearchFinestCell(IDistributablePoint*& point, CellIndex cellIndex,
                          const Predicate& predicate);
    void SortByCapacity(std::vector<CellIndex>& cells, int detailLevel) const;
    static void Swap(std::vector<CellIndex>& cells, size_t a, size_t b);
    // Adds `delta` to the finest cell of `cell` and every ancestor in `grids`.
    void AddUpwards(std::vector<IntGrid>& grids, CellIndex finest, int delta);
    std::vector<IDistributablePoint*>& FreeSet(CellIndex c) {
        return grid[static_cast<size_t>(c.x)][static_cast<size_t>(c.y)];
    }

    int detailLevelsCount = 0;
    std::vector<std::vector<std::vector<IDistributablePoint*>>> grid;
    std::vector<IntGrid> occupancyGrids;
    std::vector<IntGrid> fakeOccupancyGrids;
    bool useFakeOccupancy = false;
    std::vector<std::vector<CellIndex>> levelToSortedCellsByOccupancy;
    std::vector<std::vector<CellIndex>> levelToLeastOccupiedCells;
    std::vector<IDistributablePoint*> suitablePoints;
    MapBounds mapBounds;
    eng::Random* random = nullptr;
    std::unique_ptr<eng::Random> ownRandom_;
    bool initialized_ = false;
    int acceptedCount_ = 0;
    std::unordered_set<IDistributablePoint*> accepted_;
};
