/*
 * Turns a path below a component into a widget and reads or changes one property there. Lookups
 * run through Child; TextAt widens its search to descendants, while buttons and images must sit on
 * the object at the path itself. With a missing object or widget the setters do nothing and the
 * readers return false or an empty string, so callers need no checks. Nothing is cached: each call
 * walks the path again.
 */
#include "game/ui/card_widgets.hpp"

#include "engine/ui/widgets.hpp"

namespace CardWidgets {

eng::GameObject* Child(const eng::Component& owner, const std::string& path) {
    // An empty path means the owner's own object, which lets a button pass "" to rewrite its own
    // label.
    if (path.empty()) return owner.gameObject();
    eng::Transform* t = owner.transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

eng::ui::Text* TextAt(const eng::Component& owner, const std::string& path) {
    eng::GameObject* go = Child(owner, path);
    if (!go) return nullptr;
    auto* t = go->GetComponent<eng::ui::Text>();
    // A text on the object itself wins; the search below it only runs when there is none.
    return t ? t : go->GetComponentInChildren<eng::ui::Text>(true);
}

void SetText(const eng::Component& owner, const std::string& path, const std::string& text) {
    if (eng::ui::Text* t = TextAt(owner, path)) t->text = text;
}

void SetTextColor(const eng::Component& owner, const std::string& path, eng::Color color) {
    if (eng::ui::Text* t = TextAt(owner, path)) t->color = color;
}

std::string ReadText(const eng::Component& owner, const std::string& path) {
    eng::ui::Text* t = TextAt(owner, path);
    return t ? t->text : std::string();
}

void SetActive(const eng::Component& owner, const std::string& path, bool active) {
    eng::GameObject* go = Child(owner, path);
    if (go && go->activeSelf() != active) go->SetActive(active);
}

bool IsActive(const eng::Component& owner, const std::string& path) {
    eng::GameObject* go = Child(owner, path);
    return go && go->activeSelf();
}

eng::ui::Button* ButtonAt(const eng::Component& owner, const std::string& path) {
    return ComponentAt<eng::ui::Button>(owner, path);
}

void SetInteractable(const eng::Component& owner, const std::string& path, bool interactable) {
    if (eng::ui::Button* b = ButtonAt(owner, path)) b->interactable = interactable;
}

void SetUsable(const eng::Component& owner, const std::string& path, bool usable) {
    eng::ui::Button* b = ButtonAt(owner, path);
    if (!b) return;
    b->interactable = usable;
    auto* group = b->GetComponent<eng::ui::CanvasGroup>();
    // The group is added on first use and found again by later calls, so repeated calls never
    // stack a second one.
    if (!group) group = b->gameObject()->AddComponent<eng::ui::CanvasGroup>();
    group->alpha = usable ? 1.0f : 0.5f;
}

bool IsInteractable(const eng::Component& owner, const std::string& path) {
    eng::ui::Button* b = ButtonAt(owner, path);
    return b && b->interactable;
}

void SetSprite(const eng::Component& owner, const std::string& path, const std::string& sprite) {
    if (auto* img = ComponentAt<eng::ui::Image>(owner, path)) img->sprite = sprite;
}

std::string ReadSprite(const eng::Component& owner, const std::string& path) {
    auto* img = ComponentAt<eng::ui::Image>(owner, path);
    return img ? img->sprite : std::string();
}

}  // namespace CardWidgets
