/*
 * Moves the player's escorts one step over a grid of cells. Distribute first lets one randomly
 * chosen owner go to a random free cell beside it, then offers each other owner the neighbouring
 * free cell of least weight. The helpers pick owners and cells but change nothing on the map; the
 * moves go through SetOwner, and listeners are told once at the end.
 */
#include <cmath>
#include <vector>

#include "engine/core/math.hpp"
#include "game/family/player_escort_pos_distributor.hpp"

using Distributor = PlayerEscortPosDistributor;

std::vector<Distributor::CellPosition> Distributor::FreeEdgeNeighbors(CellPosition cell) const {
    // Moves go along rows and columns only, without diagonals.
    static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    std::vector<CellPosition> out;
    for (const auto& step : kSteps)
        if (IsFreeCell(cell.row + step[0], cell.column + step[1]))
            out.push_back({cell.row + step[0], cell.column + step[1]});
    return out;
}

int Distributor::GetRandomOwnerWithFreeNeighbor() {
    std::vector<int> draw;
    for (const auto& [id, cell] : current_)
        draw.push_back(id);
    // An owner with no free cell around it is taken out of the draw, so the loop ends after trying
    // each owner at most once.
    while (!draw.empty()) {
        const int i = random_.Range(0, static_cast<int>(draw.size()));
        const CellPosition cell = current_[draw[static_cast<size_t>(i)]];
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if ((dr || dc) && IsFreeCell(cell.row + dr, cell.column + dc))
                    return draw[static_cast<size_t>(i)];
        draw.erase(draw.begin() + i);
    }
    return emptyOwnerId;
}

Distributor::CellPosition Distributor::RandomFreeEdgeNeighbor(CellPosition cell) {
    const std::vector<CellPosition> free = FreeEdgeNeighbors(cell);
    if (free.empty()) return {};
    return free[static_cast<size_t>(random_.Range(0, static_cast<int>(free.size())))];
}

// Among the free edge neighbours, one of the least weight (approximately equal weights tie).
Distributor::CellPosition Distributor::GetNextPosition(CellPosition cell) {
    const std::vector<CellPosition> free = FreeEdgeNeighbors(cell);
    // Returning the own cell means staying put, which Distribute recognises by comparing the two.
    if (free.empty()) return cell;
    auto weight = [this](CellPosition p) {
        return map_[static_cast<size_t>(p.row)][static_cast<size_t>(p.column)].weight;
    };
    // Weights 2, 1 and 1 give a least of 1, and the draw is then between the last two cells.
    float least = weight(free[0]);
    for (const CellPosition& p : free)
        if (weight(p) < least && !eng::mathf::Approximately(weight(p), least)) least = weight(p);
    std::vector<CellPosition> best;
    for (const CellPosition& p : free)
        if (eng::mathf::Approximately(weight(p), least)) best.push_back(p);
    return best[static_cast<size_t>(random_.Range(0, static_cast<int>(best.size())))];
}

void Distributor::Distribute() {
    for (auto& [id, cell] : current_)
        previous_[id] = cell;
    const int mover = GetRandomOwnerWithFreeNeighbor();
    if (mover == emptyOwnerId) return;
    const CellPosition from = current_[mover];
    const CellPosition target = RandomFreeEdgeNeighbor(from);
    // The owner was chosen by looking at all eight surrounding cells, but a move needs one of the
    // four edge cells. With only a diagonal free, the pass ends here without an update.
    if (target.IsEmpty()) return;
    SetOwner(from.row, from.column, emptyOwnerId);
    SetOwner(target.row, target.column, mover);
    // The ids are copied out, so the loop below does not walk `current_` while cells change hands.
    std::vector<int> others;
    for (const auto& [id, cell] : current_)
        if (id != mover) others.push_back(id);
    // Owners go one after another, so each chooses from the map as the earlier moves left it. The
    // first mover is left out and keeps its new cell.
    for (int id : others) {
        const CellPosition cur = current_[id];
        const CellPosition next = GetNextPosition(cur);
        if (next.IsEqual(cur)) continue;
        SetOwner(cur.row, cur.column, emptyOwnerId);
        SetOwner(next.row, next.column, id);
    }
    MapUpdated.Emit();
}
