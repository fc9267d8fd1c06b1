/*
 * Puts a player who enters the trigger at the target and may then change the player's location.
 */
#include "game/world/room_passage.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_move.hpp"

void RoomPassage::Start() {
    if (!target)
        eng::Log::Error("RoomPassage '" + transform()->Path() + "': no target; it leads nowhere");
}

void RoomPassage::OnTriggerEnter(eng::Collider* other) {
    // The player's components are looked up on the attached object, because the touching collider
    // may sit on a child.
    eng::GameObject* go = other ? other->attachedObject() : nullptr;
    if (!go || !target || !go->GetComponent<PlayerBrain>()) return;
    auto* move = go->GetComponent<PlayerMove>();
    if (!move) return;
    move->SnapTo(target->position(), target->rotation(), true);
    if (static_cast<int>(location) != 0) PlayerContext::SetLocation(location);
    // Reached only after the move, so refused contacts are not counted.
    ++passes_;
}
