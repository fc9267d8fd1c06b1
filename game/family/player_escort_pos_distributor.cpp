/*
 * Keeps the escort grid around the player and turns a follower's cell into a world point. Each
 * follower gets an integer id; the map stores the id in the owned cell, while `current_` and
 * `previous_` store the cells by id, and `SetOwner` keeps both sides and the weights in step.
 * `Awake` must run before `Register`, because the grid is empty until then and no cell can be
 * found. World points are computed on request from the player's position and yaw, so the grid
 * itself never needs moving.
 */
#include "game/family/player_escort_pos_distributor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/player/player_move.hpp"

using Distributor = PlayerEscortPosDistributor;

void Distributor::Awake() {
    move_ = GetComponent<PlayerMove>();
    // Integer division picks the middle cell: 3 rows and 7 columns give (1, 3). With an even count
    // it is the lower of the two middle ones, so 4 rows give row 1.
    const int centreRow = (rows - 1) / 2;
    const int centreColumn = (columns - 1) / 2;
    const bool listed = std::any_of(excludedCells.begin(), excludedCells.end(), [&](auto& c) {
        return c.row == centreRow && c.column == centreColumn;
    });
    // Has to happen before `InitMap`, which copies the list into the lookup grid that the checks
    // read.
    if (!listed) excludedCells.push_back({centreRow, centreColumn});
    InitMap();
    distributionTimer_ = Tolmek::Timer(kInterval, 0);
}

// Negative sizes count as zero and give an empty grid. Authored cells outside the grid are
// skipped.
void Distributor::InitMap() {
    const int r = std::max(rows, 0);
    const int c = std::max(columns, 0);
    map_.assign(static_cast<size_t>(r), std::vector<Cell>(static_cast<size_t>(c)));
    excluded_.assign(static_cast<size_t>(r), std::vector<bool>(static_cast<size_t>(c), false));
    for (const AuthoredCell& cell : excludedCells)
        if (InGrid(cell.row, cell.column))
            excluded_[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.column)] = true;
}

void Distributor::OnDestroy() {
    ownerIds_.clear();
    owners_.clear();
    current_.clear();
    previous_.clear();
    freeIds_.clear();
}

void Distributor::Update() {
    // The timer stands still while nobody is registered.
    if (ownerIds_.empty()) return;
    distributionTimer_.Tick(eng::Time::deltaTime());
    if (!distributionTimer_.Expired()) return;
    distributionTimer_.Restart();
    Distribute();
}

// Checks against the built map and not `rows` and `columns`, so changing those fields after
// `Awake` cannot lead to an index outside the vectors.
bool Distributor::InGrid(int row, int column) const {
    return row >= 0 && column >= 0 && row < static_cast<int>(map_.size()) &&
           column < static_cast<int>(map_.empty() ? 0 : map_[0].size());
}

bool Distributor::IsExcluded(int row, int column) const {
    return InGrid(row, column) && excluded_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

bool Distributor::IsFreeCell(int row, int column) const {
    return InGrid(row, column) && !IsExcluded(row, column) &&
           !map_[static_cast<size_t>(row)][static_cast<size_t>(column)].IsOwned();
}

eng::Vec3 Distributor::PlayerPosition() const {
    return transform()->position();
}

eng::Quat Distributor::PlayerRotation() const {
    return move_ ? move_->YawRotation() : transform()->rotation();
}

// Below the speed limit the last yaw is kept, so a player turning on the spot does not swing the
// whole escort around. The first call reads the real yaw because there is none to keep, and
// without a `PlayerMove` each call does. The result is brought into 0 to 360: -90 becomes 270.
float Distributor::PlayerYaw() {
    if (hasYaw_ && move_ && std::fabs(move_->CurForwardSpeed()) <= minYawUpdateSpeed) return yaw_;
    float yaw = PlayerRotation().EulerAngles().y;
    yaw = std::fmod(yaw, 360.0f);
    if (yaw < 0) yaw += 360.0f;
    yaw_ = yaw;
    hasYaw_ = true;
    return yaw_;
}

// Offsets are counted from the centre cell, which lands on the player, and then turned by the yaw.
// In a 3 by 7 grid with cell size 1, cell (2, 3) is one unit along +z at yaw 0 and one unit along
// +x at yaw 90.
eng::Vec3 Distributor::CellToWorldPosition(int row, int column) {
    const float x = cellSize * static_cast<float>(column - (columns - 1) / 2);
    const float z = cellSize * static_cast<float>(row - (rows - 1) / 2);
    const float theta = PlayerYaw() * eng::mathf::kDeg2Rad;
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    return PlayerPosition() + eng::Vec3{x * c + z * s, 0, -x * s + z * c};
}

// Adds an owner's influence with sign 1 and takes it away with -1. Distance is the larger of the
// row and column gaps, so diagonals count as one step: the own cell changes by 1, the ring around
// it by 0.5, and cells two or more away by 0. The clamp keeps rounding from leaving a negative
// weight.
void Distributor::ChangeWeights(CellPosition owner, float sign) {
    for (int r = 0; r < static_cast<int>(map_.size()); ++r)
        for (int c = 0; c < static_cast<int>(map_[0].size()); ++c) {
            const int d = std::max(std::abs(r - owner.row), std::abs(c - owner.column));
            const float amount = ownerWeight - std::min(1.0f, weightDec * static_cast<float>(d));
            Cell& cell = map_[static_cast<size_t>(r)][static_cast<size_t>(c)];
            cell.weight =
                std::clamp(cell.weight + sign * amount, 0.0f, std::numeric_limits<float>::max());
        }
}

// A real id claims a free cell; `emptyOwnerId` releases whoever holds it. Moving an owner takes
// both calls, release first, because the release is what records the old cell and removes its
// weights.
bool Distributor::SetOwner(int row, int column, int ownerId) {
    if (!InGrid(row, column)) return false;
    if (IsExcluded(row, column)) {
        eng::Log::Error(kExcludedError);
        return false;
    }
    Cell& cell = map_[static_cast<size_t>(row)][static_cast<size_t>(column)];
    if (ownerId != emptyOwnerId) {
        if (cell.IsOwned()) {
            eng::Log::Error(kOccupiedError);
            return false;
        }
        cell.ownerId = ownerId;
        current_[ownerId] = {row, column};
        auto prev = previous_.find(ownerId);
        // On a first placement the previous cell is the new one, so the follower does not glide in
        // from elsewhere.
        if (prev == previous_.end() || prev->second.IsEmpty()) previous_[ownerId] = {row, column};
        ChangeWeights({row, column}, 1);
        return true;
    }
    if (cell.IsOwned()) {
        auto cur = current_.find(cell.ownerId);
        if (cur != current_.end() && !cur->second.IsEmpty()) {
            previous_[cell.ownerId] = cur->second;
            ChangeWeights(cur->second, -1);
            cur->second = {};
        }
    }
    cell.ownerId = emptyOwnerId;
    return true;
}

// An exact tie goes to the cell met first, row by row. The result is the empty position when no
// cell is free.
Distributor::CellPosition Distributor::GetNearestFreeCell(eng::Vec3 point) {
    CellPosition best;
    float bestDist = std::numeric_limits<float>::max();
    for (int r = 0; r < static_cast<int>(map_.size()); ++r)
        for (int c = 0; c < static_cast<int>(map_[0].size()); ++c) {
            if (!IsFreeCell(r, c)) continue;
            const float d = (CellToWorldPosition(r, c) - point).SqrLength();
            if (d < bestDist) {
                bestDist = d;
                best = {r, c};
            }
        }
    return best;
}

bool Distributor::Register(FamilyFollower* follower) {
    if (!follower) return false;
    if (IsRegistered(follower)) return true;
    int id = nextId_;
    // Released ids are reused, the longest released first, before a new one is made.
    if (!freeIds_.empty()) {
        id = freeIds_.front();
        freeIds_.erase(freeIds_.begin());
    } else {
        ++nextId_;
    }
    ownerIds_[follower] = id;
    owners_[id] = follower;
    current_[id] = {};
    const CellPosition cell = GetNearestFreeCell(PlayerPosition());
    if (cell.IsEmpty() || !SetOwner(cell.row, cell.column, id)) {
        // With no cell to give, the half-made registration is undone and the id goes back to the
        // free list.
        RemoveOwner(follower);
        return false;
    }
    return true;
}

void Distributor::RemoveOwner(FamilyFollower* follower) {
    auto it = ownerIds_.find(follower);
    if (it == ownerIds_.end()) return;
    const int id = it->second;
    freeIds_.push_back(id);
    const CellPosition cur = current_[id];
    // The cell is released while the id is still in the maps, since `SetOwner` reads `current_`
    // and writes `previous_`. Erasing first would leave the weights behind and create a new
    // `previous_` entry for a dead id.
    if (!cur.IsEmpty()) SetOwner(cur.row, cur.column, emptyOwnerId);
    ownerIds_.erase(it);
    owners_.erase(id);
    current_.erase(id);
    previous_.erase(id);
}

void Distributor::Unregister(FamilyFollower* follower) {
    RemoveOwner(follower);
}

Distributor::CellPosition Distributor::CellOf(FamilyFollower* follower) const {
    auto it = ownerIds_.find(follower);
    if (it == ownerIds_.end()) return {};
    auto cur = current_.find(it->second);
    return cur == current_.end() ? CellPosition{} : cur->second;
}

// Blends from the previous cell to the current one as the timer runs. Both ends are recomputed on
// each call, so the glide travels with the player. Going from column 4 to column 5 of a 7-column
// grid at yaw 0, a quarter of the way through, gives an x offset of 1.25 cells.
eng::Vec3 Distributor::GetFollowPosition(FamilyFollower* follower) {
    auto it = ownerIds_.find(follower);
    if (it == ownerIds_.end()) return PlayerPosition();
    const CellPosition cur = current_[it->second];
    if (cur.IsEmpty()) return PlayerPosition();
    CellPosition prev = previous_[it->second];
    if (prev.IsEmpty()) prev = cur;
    const float t = std::clamp(distributionTimer_.TimePassedNormalized(), 0.0f, 1.0f);
    const eng::Vec3 a = CellToWorldPosition(prev.row, prev.column);
    const eng::Vec3 b = CellToWorldPosition(cur.row, cur.column);
    return a + (b - a) * t;
}

// Lists owned and free cells alike, row by row, leaving out just the excluded ones.
void Distributor::GetFollowPositions(std::vector<eng::Vec3>& out) {
    out.clear();
    for (int r = 0; r < static_cast<int>(map_.size()); ++r)
        for (int c = 0; c < static_cast<int>(map_[0].size()); ++c)
            if (!IsExcluded(r, c)) out.push_back(CellToWorldPosition(r, c));
}
