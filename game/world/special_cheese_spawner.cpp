/*
 * Turns the saved per-point flags into scene pieces once, in Initialize, and afterwards reacts to
 * pickups through a callback that carries the point's index. That index ties the flag in the items
 * manager to the entry in cheeseObjs, so both must keep the same order.
 */
#include "game/world/special_cheese_spawner.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/items/special_cheese.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/spawn_point.hpp"

void SpecialCheeseSpawner::Initialize() {
    if (isInitialized) return;
    isInitialized = true;
    ItemsManager* items = Managers::items();
    if (!items) return eng::Log::Error("SpecialCheeseSpawner: no ItemsManager is registered.");
    std::vector<SpawnPoint*> points;
    gameObject()->GetComponentsInChildren(points, true);
    std::vector<bool>& state = items->goldCheeseState;
    // Saved flags are kept and new points start as not collected: {false, true} with 4 points
    // becomes {false, true, true, true}.
    state.resize(points.size(), true);
    // No piece exists yet, so this only clears flags, and the loop below then lays nothing.
    if (items->IsGoldCheeseCompleted()) DisableRemainingCheese(*items);
    if (!cheese && !points.empty())
        eng::Log::Error("SpecialCheeseSpawner '" + gameObject()->GetName() +
                        "': no cheese template; no golden cheese is shown.");
    // Sized for all points at once; skipped ones stay null so that the indices still match the
    // flags.
    cheeseObjs.assign(points.size(), {});
    for (size_t i = 0; i < points.size(); ++i) {
        if (!state[i] || !cheese) continue;
        eng::GameObject* obj =
            cheese->Instantiate(points[i]->Position(), points[i]->Rotation(), objectPool.Get());
        SpecialCheese* piece = obj ? obj->GetComponent<SpecialCheese>() : nullptr;
        if (!piece) continue;
        cheeseObjs[i] = obj;
        const int index = static_cast<int>(i);
        piece->Setup([this, index](SpecialCheese*) { OnCheeseCollected(index); });
    }
    for (SpawnPoint* p : points)
        eng::Object::Destroy(p);
}

eng::GameObject* SpecialCheeseSpawner::CheeseObj(int index) const {
    return index >= 0 && index < PointsCount() ? cheeseObjs[static_cast<size_t>(index)].Get()
                                               : nullptr;
}

// The event is raised last, so listeners see the flags after a completed collection has cleared
// the rest.
void SpecialCheeseSpawner::OnCheeseCollected(int index) {
    ItemsManager* items = Managers::items();
    if (!items || index >= static_cast<int>(items->goldCheeseState.size())) return;
    items->goldCheeseState[static_cast<size_t>(index)] = false;
    if (eng::GameObject* obj = CheeseObj(index); obj && obj->activeSelf()) obj->SetActive(false);
    if (items->IsGoldCheeseCompleted()) DisableRemainingCheese(*items);
    items->RaiseGoldCheeseChanged();
}

void SpecialCheeseSpawner::DisableRemainingCheese(ItemsManager& items) {
    for (size_t i = 0; i < items.goldCheeseState.size(); ++i) {
        if (!items.goldCheeseState[i]) continue;
        items.goldCheeseState[i] = false;
        if (eng::GameObject* obj = CheeseObj(static_cast<int>(i)); obj && obj->activeSelf())
            obj->SetActive(false);
    }
}
