/*
 * Switches a discovery trigger on or off from a saved flag: starting and exploring both end in
 * UpdateState, which reads the flag back and sets the collider to match.
 */
#include "game/world/explore_area.hpp"

#include "engine/physics/collider.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_manager.hpp"

bool ExploreArea::MyExploreState() const {
    const PlayerManager* player = PlayerContext::Manager();
    return player && player->IsAreaExplored(myId);
}

void ExploreArea::SetMyExploreState(bool explored) {
    if (PlayerManager* player = PlayerContext::Manager()) player->exploredAreas[myId] = explored;
}

void ExploreArea::Start() {
    UpdateState();
}

void ExploreArea::Explore() {
    SetMyExploreState(true);
    UpdateState();
}

void ExploreArea::UpdateState() {
    if (!myCol) myCol = GetComponent<eng::Collider>();
    eng::Collider* col = myCol.Get();
    const bool open = !MyExploreState();
    // Skipped when the collider already matches, so repeated calls change nothing.
    if (col && col->enabled() != open) col->SetEnabled(open);
}
