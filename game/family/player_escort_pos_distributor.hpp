#pragma once

#include <map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "game/foundation/timer.hpp"

class FamilyFollower;
class PlayerMove;

// Gives every registered follower its own cell of a small grid that moves and turns with the
// player; the centre cell, where the player stands, and the authored excluded cells never get an
// owner. Every 2 s the owners shift to neighbouring cells, spreading away from each other, and a
// moved follower's position glides from its old cell to its new one over the next 2 s. Emits
// `MapUpdated` after a redistribution that moved someone; an excluded or owned cell refused to an
// owner logs "Escort cell is excluded" or "Escort cell is already occupied".
class PlayerEscortPosDistributor : public eng::Component {
  public:
    struct CellPosition {
        int row = -1;
        int column = -1;
        bool IsEqual(const CellPosition& o) const { return row == o.row && column == o.column; }
        bool IsEmpty() const { return row == -1 && column == -1; }
    };
    struct Cell {
        int ownerId = -1;
        float weight = 0;
        bool IsOwned() const { return ownerId != -1; }
    };
    struct AuthoredCell {
        int row = 0;
        int column = 0;
    };

    static constexpr float ownerWeight = 1.0f;
    static constexpr float weightDec = 0.5f;
    static constexpr int emptyOwnerId = -1;
    static constexpr float kInterval = 2;
    static constexpr const char* kExcludedError = "Escort cell is excluded";
    static constexpr const char* kOccupiedError = "Escort cell is already occupied";

    int rows = 3;
    int columns = 7;
    float cellSize = 1;
    std::vector<AuthoredCell> excludedCells;
    float minYawUpdateSpeed = 2;

    eng::Signal<> MapUpdated;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool Register(FamilyFollower* follower);
    void Unregister(FamilyFollower* follower);
    bool IsRegistered(FamilyFollower* follower) const { return ownerIds_.count(follower) > 0; }
    // The follower's place; the player's own position for a follower that is not registered.
    eng::Vec3 GetFollowPosition(FamilyFollower* follower);
    void GetFollowPositions(std::vector<eng::Vec3>& out);
    // The follower's current cell, or the empty position.
    CellPosition CellOf(FamilyFollower* follower) const;

    const std::vector<std::vector<Cell>>& Map() const { return map_; }
    int Rows() const { return rows; }
    int Columns() const { return columns; }
    float CellSize() const { return cellSize; }
    eng::Vec3 PlayerPosition() const;
    eng::Quat PlayerRotation() const;
    float PlayerYaw();
    eng::Vec3 CellToWorldPosition(int row, int column);
    bool IsExcluded(int row, int column) const;
    // One redistribution now, as the timer does every 2 s.
    void Distribute();
    void SetRandomSeed(uint64_t seed) { random_.Seed(seed); }

  private:
    void InitMap();
    bool InGrid(int row, int column) const;
    bool IsFreeCell(int row, int column) const;
    bool SetOwner(int row, int column, int ownerId);
    void ChangeWeights(CellPosition cell, float sign);
    CellPosition GetNearestFreeCell(eng::Vec3 point);
    int GetRandomOwnerWithFreeNeighbor();
    CellPosition RandomFreeEdgeNeighbor(CellPosition cell);
    CellPosition GetNextPosition(CellPosition cell);
    std::vector<CellPosition> FreeEdgeNeighbors(CellPosition cell) const;
    void RemoveOwner(FamilyFollower* follower);

    std::vector<std::vector<Cell>> map_;
    std::vector<std::vector<bool>> excluded_;
    std::map<FamilyFollower*, int> ownerIds_;
    std::map<int, FamilyFollower*> owners_;
    std::map<int, CellPosition> current_;
    std::map<int, CellPosition> previous_;
    std::vector<int> freeIds_;
    int nextId_ = 0;
    Tolmek::Timer distributionTimer_{kInterval, 0};
    float yaw_ = 0;
    bool hasYaw_ = false;
    PlayerMove* move_ = nullptr;
    eng::Random random_{0x5eed5eedull};
};
