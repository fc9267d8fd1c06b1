#pragma once

#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/foundation/timer.hpp"

// A developer's check that every mouse model works with the mouse's animations: it shows the
// authored models one after another under its own object (every `swapTimer` interval, 5 s by
// default, skipping empty entries, cyclically), rebinds the animator on the same object to each
// new model and keeps its "speed", "forwardSpeed" and "signedForwardSpeed" at `speed`. Placed by
// hand in test scenes; nothing in the game refers to it.
class PlayerModelSwapTester : public eng::Component {
  public:
    static constexpr float kDefaultSwapInterval = 5.0f;

    // Authored.
    std::vector<eng::PrefabRef> models;
    float swapInterval = kDefaultSwapInterval;
    float speed = 1.0f;

    void Awake() override;
    void Update() override;

    void ShowNextModel();
    int CurModelIndex() const { return curModelIndex; }
    eng::GameObject* CurModelInstance() const { return curModelInstance.Get(); }

  private:
    void RebindAnimator();
    void SetSpeedParameters();

    Tolmek::Timer swapTimer{kDefaultSwapInterval};
    int curModelIndex = -1;
    eng::Ref<eng::GameObject> curModelInstance;
    eng::Ref<eng::Animator> animator;
};
