/*
 * Checks the authored exit once at start, so a miswired hole shows in the log.
 */
#include "game/player/teleport.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/transform.hpp"

void Teleport::Start() {
    if (!teleportOut)
        eng::Log::Error("Teleport '" + transform()->Path() + "': no exit point; it takes nobody");
}
