/*
 * Tracks the hiding triggers that overlap the player and turns them into a single hidden state.
 * Enter and exit reports add and remove entries in one list, and the event is raised only when
 * that list stops or starts being empty. The same state is published to the state dump from
 * `Start` until `OnDestroy`.
 */
#include "game/player/player_hide.hpp"

#include <algorithm>

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "game/foundation/state_dump.hpp"

namespace {
constexpr const char* kStateSection = "playerHide";
}

void PlayerHide::Start() {
    HideLayer();
    // The callback captures `this`, so `OnDestroy` must unregister it under the same name and
    // owner.
    StateDump::Register(
        kStateSection,
        [this] {
            return eng::Json{{"hidden", IsHidden()}, {"hideColliders", hideCols.size()}};
        },
        this);
}

void PlayerHide::OnDestroy() {
    StateDump::Unregister(kStateSection, this);
}

int PlayerHide::HideLayer() {
    // Resolved once; a trigger reported before the first frame resolves it early.
    if (!hideLayerResolved) {
        hideLayer = eng::Layers::NameToLayer(kHideLayerName);
        hideLayerResolved = true;
    }
    return hideLayer;
}

bool PlayerHide::Contains(const eng::Collider* c) const {
    return std::any_of(hideCols.begin(), hideCols.end(),
                       [c](const eng::Ref<eng::Collider>& r) { return r.Get() == c; });
}

void PlayerHide::OnTriggerEnter(eng::Collider* other) {
    if (!other || !other->gameObject()) return;
    const int layer = HideLayer();
    // A negative index means the layer name is unknown, and then nothing hides. Skipping a
    // repeated collider matters because an exit removes one entry; a second would keep the player
    // hidden after leaving.
    if (layer < 0 || other->gameObject()->layer() != layer || Contains(other)) return;
    hideCols.emplace_back(other);
    // With overlapping places A and B, entering A raises true, while entering B and leaving A
    // raise nothing; leaving B raises false.
    if (hideCols.size() == 1) HideEvent.Emit(true);
}

// Goes by the list and not by the layer, so a collider whose layer changed while the player was
// inside is still removed. An exit for a collider that was never counted does nothing.
void PlayerHide::OnTriggerExit(eng::Collider* other) {
    const auto it =
        std::find_if(hideCols.begin(), hideCols.end(),
                     [other](const eng::Ref<eng::Collider>& r) { return r.Get() == other; });
    if (it == hideCols.end()) return;
    hideCols.erase(it);
    if (hideCols.empty()) HideEvent.Emit(false);
}
