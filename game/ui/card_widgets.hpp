#pragma once

#include <string>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/widgets.hpp"

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

// Reaching a screen's named widgets below an element: each lookup takes a path under the
// element's object ("Buttons/Next") and answers null (changing nothing) when it is absent.
namespace CardWidgets {

eng::GameObject* Child(const eng::Component& owner, const std::string& path);
// The text on the object at `path`, else the first one below it (a button's label).
eng::ui::Text* TextAt(const eng::Component& owner, const std::string& path);
void SetText(const eng::Component& owner, const std::string& path, const std::string& text);
void SetTextColor(const eng::Component& owner, const std::string& path, eng::Color color);
std::string ReadText(const eng::Component& owner, const std::string& path);
// Switches the object only when its state differs.
void SetActive(const eng::Component& owner, const std::string& path, bool active);
bool IsActive(const eng::Component& owner, const std::string& path);
void SetInteractable(const eng::Component& owner, const std::string& path, bool interactable);
// Interactable or not, and drawn at full or half strength to match.
void SetUsable(const eng::Component& owner, const std::string& path, bool usable);
bool IsInteractable(const eng::Component& owner, const std::string& path);
void SetSprite(const eng::Component& owner, const std::string& path, const std::string& sprite);
std::string ReadSprite(const eng::Component& owner, const std::string& path);
eng::ui::Button* ButtonAt(const eng::Component& owner, const std::string& path);

// Runs `method` of `owner` on every click of the button at `path`, while `owner` lives.
template <class T>
void OnClick(T& owner, const std::string& path, void (T::*method)()) {
    eng::ui::Button* b = ButtonAt(owner, path);
    if (!b) return;
    eng::Ref<T> self(&owner);
    owner.connections += b->onClick.Connect([self, method] {
        if (T* t = self.Get()) (t->*method)();
    });
}

template <class T>
T* ComponentAt(const eng::Component& owner, const std::string& path) {
    eng::GameObject* go = Child(owner, path);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace CardWidgets
