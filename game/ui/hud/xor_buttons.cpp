/*
 * Keeps a group of mutually exclusive buttons in step with their show conditions. A button whose
 * condition may have changed calls UpdateActiveState, which finds the controller through the
 * button's parent and has it choose again. The controller gathers its buttons in OnInitializeUI,
 * and requests that come earlier return without effect. Apart from that choice, each button keeps
 * an interactable flag that Apply copies to its click widget and canvas group.
 */
#include "game/ui/hud/xor_buttons.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"

// Keeps the controller once found; a failed search is repeated on the next call, and a button
// without a parent gets null.
XORButtonsController* XORButton::Controller() {
    if (!controller_) {
        eng::Transform* parent = transform()->parent();
        if (parent)
            controller_ = parent->gameObject()->GetComponentInChildren<XORButtonsController>(true);
    }
    return controller_.Get();
}

eng::ui::Button* XORButton::Button() {
    if (!button_) button_ = gameObject()->GetComponentInChildren<eng::ui::Button>(true);
    return button_.Get();
}

// A flag rather than the pointer records the search, so a button without a canvas group is not
// searched again on each Apply.
eng::ui::CanvasGroup* XORButton::CanvasGroup() {
    if (!isCanvasGroupInitialized_) {
        isCanvasGroupInitialized_ = true;
        canvasGroup_ = gameObject()->GetComponent<eng::ui::CanvasGroup>();
    }
    return canvasGroup_.Get();
}

bool XORButton::IsInteractable() {
    if (!isInteractableInitialized_) {
        isInteractableInitialized_ = true;
        // The starting value comes from the authored widget; a button without one counts as
        // interactable.
        isInteractable_ = Button() ? Button()->interactable : true;
    }
    return isInteractable_;
}

bool XORButton::IsEnabled() {
    return gameObject()->activeSelf() && IsInteractable();
}

void XORButton::SetInteractable(bool value) {
    isInteractable_ = value;
    // Marks the value as known, or the next IsInteractable call could replace it with the authored
    // one.
    isInteractableInitialized_ = true;
    Apply();
}

void XORButton::Apply() {
    const bool on = IsInteractable();
    if (eng::ui::Button* b = Button()) b->interactable = on;
    if (eng::ui::CanvasGroup* g = CanvasGroup()) {
        g->blocksRaycasts = on;
        g->SetEnabled(!on);
    }
}

void XORButton::UpdateActiveState() {
    if (XORButtonsController* c = Controller()) c->UpdateButtonsState();
}

void XORButton::Awake() {
    Apply();
    if (eng::ui::Button* b = Button()) click_ = b->onClick.Connect([this] { OnTap(); });
}

void XORButton::Bind(eng::GameObject*) {}

void XORButtonsController::OnInitializeUI() {
    XorButtons = gameObject()->GetComponentsInChildren<XORButton>(true);
    std::stable_sort(XorButtons.begin(), XorButtons.end(), [](XORButton* a, XORButton* b) {
        return a->transform()->GetSiblingIndex() < b->transform()->GetSiblingIndex();
    });
    // Must be set before the update below, which returns at once without it.
    isInitialized = true;
    UpdateButtonsState();
    if (SceneTransitionCoordinator* c = SceneTransitionCoordinator::Instance())
        sceneChanged_ = c->SceneChangeCompleted.Connect([this] { UpdateButtonsState(); });
}

void XORButtonsController::OnEnable() {
    if (isInitialized) UpdateButtonsState();
}

void XORButtonsController::UpdateButtonsState() {
    if (!isInitialized) return;
    // A button that changes while the group activates it asks for one more pass.
    if (updating_) {
        again_ = true;
        return;
    }
    updating_ = true;
    // Repeats until a pass raises no new request, so show conditions must settle and not flip each
    // other endlessly.
    do {
        again_ = false;
        // With conditions false, true, true the second button is shown and the third switched off.
        XORButton* first = nullptr;
        for (XORButton* b : XorButtons)
            if (!first && b->NeedToBeEnabled()) first = b;
        for (XORButton* b : XorButtons)
            if (b->gameObject()->activeSelf() != (b == first))
                b->gameObject()->SetActive(b == first);
        shown_ = first;
    } while (again_);
    updating_ = false;
    // Emitted after updating_ is cleared, so a listener that asks for an update gets a full one.
    ButtonsStateChanged.Emit(*this);
}
