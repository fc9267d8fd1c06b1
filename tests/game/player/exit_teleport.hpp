#pragma once

#include "engine/scene/game_object.hpp"
#include "game/player/teleport.hpp"

namespace player_test {

// A hole's exit teleport that leads to `out` in `location`, as the spawner's main home exit.
inline Teleport* ExitTeleport(eng::Transform* out, Teleport::LocationType location) {
    auto* teleport = eng::GameObject::Create("ExitTeleport")->AddComponent<Teleport>();
    teleport->teleportOut = out;
    teleport->teleportOutLocation = location;
    return teleport;
}

}  // namespace player_test
