/*
 * Turns the player's entry into an explore area's trigger into an explored area and a quest event
 * carrying its id.
 */
#include "game/world/player_explorer.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "game/foundation/input.hpp"
#include "game/world/explore_area.hpp"

void PlayerExplorer::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerExplorer::Init() {
    exploreLayer = eng::Layers::NameToLayer("ExploreArea");
}

void PlayerExplorer::OnTriggerEnter(eng::Collider* other) {
    // Looks the layer up here if the trigger comes before the "Init" message, since -1 would match
    // no area.
    if (exploreLayer < 0) Init();
    if (!other || other->gameObject()->layer() != exploreLayer) return;
    auto* area = other->gameObject()->GetComponent<ExploreArea>();
    if (!area) return;
    area->Explore();
    const ExploreQEA args(area->Id());
    Tolmek::Input::FireQuestEvent(QuestEventType::ExploreArea, &args);
}
