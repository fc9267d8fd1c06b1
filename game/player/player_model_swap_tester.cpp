/*
 * Cycles through the authored models on a timer, replacing the instance under this object and
 * rebinding the animator to it. Update writes the speed parameters each frame, and RebindAnimator
 * writes them again after a swap.
 */
#include "game/player/player_model_swap_tester.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"

namespace {
using ParamType = eng::AnimatorControllerParameterType;
const int32_t kSpeedHashes[] = {eng::Animator::StringToHash("speed"),
                                eng::Animator::StringToHash("forwardSpeed"),
                                eng::Animator::StringToHash("signedForwardSpeed")};
}  // namespace

void PlayerModelSwapTester::Awake() {
    animator = GetComponent<eng::Animator>();
    // An interval of zero or less falls back to the default.
    swapTimer.SetInterval(swapInterval > 0.0f ? swapInterval : kDefaultSwapInterval);
    swapTimer.Restart();
    ShowNextModel();
}

void PlayerModelSwapTester::Update() {
    SetSpeedParameters();
    swapTimer.Tick(eng::Time::deltaTime());
    if (!swapTimer.Expired()) return;
    ShowNextModel();
    swapTimer.Restart();
}

void PlayerModelSwapTester::ShowNextModel() {
    const int n = static_cast<int>(models.size());
    int next = -1;
    // Starting from -1, the first step tries index 0. The last step comes back to the current
    // index, so a lone model is instantiated anew.
    for (int step = 1; step <= n && next < 0; ++step) {
        const int i = ((curModelIndex + step) % n + n) % n;
        if (models[static_cast<size_t>(i)]) next = i;
    }
    if (next < 0) return;
    if (eng::GameObject* old = curModelInstance.Get()) {
        // Detached first so that the rebind below cannot pick up the old model, even if its
        // destruction completes later.
        old->transform()->SetParent(nullptr);
        eng::Object::Destroy(old);
    }
    eng::GameObject* model = models[static_cast<size_t>(next)]->Instantiate(transform());
    if (model) {
        model->transform()->SetLocalPosition({});
        model->transform()->SetLocalRotation(eng::Quat{});
    }
    curModelInstance = model;
    curModelIndex = next;
    RebindAnimator();
}

void PlayerModelSwapTester::RebindAnimator() {
    eng::Animator* a = animator.Get();
    if (!a || !a->enabled() || !a->isInitialized()) return;
    a->Rebind();
    SetSpeedParameters();
    // A zero time step evaluates the new pose without advancing the animation.
    a->Update(0.0f);
}

void PlayerModelSwapTester::SetSpeedParameters() {
    eng::Animator* a = animator.Get();
    if (!a || !a->enabled() || !a->isInitialized()) return;
    for (int32_t hash : kSpeedHashes)
        if (a->HasParameter(hash, ParamType::Float)) a->SetFloat(hash, speed);
}
