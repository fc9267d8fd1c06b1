#pragma once

#include <cmath>
#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/widgets.hpp"

class HolesManager;

// Small helpers of the game screen's elements: they touch a widget only when its state really
// changes, so a frame in which nothing changed rebuilds no text and toggles no object.
namespace hud {

inline void SetActive(eng::GameObject* go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}
inline void SetActive(const eng::Ref<eng::GameObject>& go, bool active) {
    SetActive(go.Get(), active);
}
inline void SetText(eng::ui::Text* t, const std::string& text) {
    if (t && t->text != text) t->text = text;
}
inline void SetText(const eng::Ref<eng::ui::Text>& t, const std::string& text) {
    SetText(t.Get(), text);
}
inline void SetInteractable(eng::ui::Selectable* s, bool on) {
    if (s) s->interactable = on;
}

// A count out of its maximum as the storages write it: "12\\160".
inline std::string CountText(int cur, int max) {
    return std::to_string(cur) + "\\" + std::to_string(max);
}

// Rounds to the nearest integer, halves to the even neighbour (12.5 → 12, 37.5 → 38).
inline long RoundHalfEven(double v) {
    return std::lrint(v);
}

// The player's location as a bit of the location mask; 0 without a player manager.
int CurLocation();
// The holes manager, or null while none is registered.
HolesManager* Holes();

// "Null ref: <Class>", the log line of an element whose required part is missing.
void LogNullRef(const char* className);

}  // namespace hud
