#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/window.hpp"

namespace eng {
class GameObject;
}

// A game-screen element that follows the current player. Initialised once, it binds to the
// player at once when one exists and again on every `PlayerManager.PlayerSpawned`, dropping the
// previous player's subscriptions (`playerLinks`) first; then it refreshes. Subscriptions of its
// own life go to `links`. A missing player component leaves the element unbound, its conditions
// reading false.
class HudPlayerElement : public eng::Component, public IInitializableUI {
  public:
    void OnInitializeUI() override;
    bool IsUiInitialized() const { return uiInitialized_; }
    // Drops the old player's subscriptions, binds the current player and refreshes.
    void Rebind();

  protected:
    // Subscriptions made once, at initialisation, before the first binding.
    virtual void OnUiInit() {}
    // Takes the current player's components (`player` may be null) and subscribes to them.
    virtual void Bind(eng::GameObject* player) = 0;
    virtual void Refresh() {}
    // Logs "Null ref: " followed by `what`.
    static void LogNullRef(const char* what);

    eng::ConnectionList playerLinks;
    eng::ConnectionList links;

  private:
    bool uiInitialized_ = false;
};
