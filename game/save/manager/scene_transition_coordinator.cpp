/*
 * Keeps one coordinator registered and takes a scene load through a fixed sequence: set the
 * transition flag, release held items, raise the start signal, optionally save, then ask the
 * engine to load. The flag stays set until the engine's sceneLoaded signal clears it and
 * SceneChangeCompleted is raised. That subscription lasts from OnEnable to OnDisable, so a
 * disabled coordinator does not see its transition end.
 */
#include "game/save/manager/scene_transition_coordinator.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/items_contracts.hpp"
#include "game/foundation/singleton.hpp"
#include "game/save/manager/save_manager.hpp"

namespace {
eng::Ref<SceneTransitionCoordinator>& Registered() {
    static eng::Ref<SceneTransitionCoordinator> r;
    return r;
}
}  // namespace

eng::Signal<>& SceneTransitionCoordinator::PlayerSceneChange() {
    static eng::Signal<> s;
    return s;
}

SceneTransitionCoordinator* SceneTransitionCoordinator::Instance() {
    // The search covers callers that run before Awake has registered the component; the result can
    // still be null.
    if (!Registered()) Registered() = eng::FindObjectOfType<SceneTransitionCoordinator>();
    return Registered().Get();
}

void SceneTransitionCoordinator::Awake() {
    SceneTransitionCoordinator* other = Registered().Get();
    if (other && other != this) {
        DeactivateAndDestroyRoot(*this);
        return;
    }
    Registered() = this;
}

void SceneTransitionCoordinator::OnEnable() {
    eng::Ref<SceneTransitionCoordinator> self(this);
    sceneLoaded_ =
        eng::SceneManager::sceneLoaded().Connect([self](eng::Scene*, eng::LoadSceneMode) {
            if (auto* s = self.Get()) {
                // Cleared before the signal, so a SceneChangeCompleted listener can start the next
                // guarded transition at once.
                s->isTransitionStarted_ = false;
                s->SceneChangeCompleted.Emit();
            }
        });
}

void SceneTransitionCoordinator::OnDisable() {
    sceneLoaded_.Disconnect();
}

void SceneTransitionCoordinator::OnDestroy() {
    sceneLoaded_.Disconnect();
    // A duplicate removed in Awake also ends up here and must not unregister the surviving
    // instance.
    if (Registered().Get() == this) Registered().Reset();
}

bool SceneTransitionCoordinator::TryStartTransition(TransitionOptions options) {
    if (options.preventReentry && isTransitionStarted_) return false;
    // Set before any signal goes out, so a listener that asks for another guarded load is refused.
    isTransitionStarted_ = true;
    // Held items are let go before anything reacts to the change.
    if (IHeldItems* held = Contract<IHeldItems>::Get()) held->ReleaseAll();
    SceneChangeStarted.Emit();
    if (options.notifyPlayerSceneChange && ManagerSingleton<PlayerManager>::IsRegistered()) {
        PlayerSceneChange().Emit();
        if (SaveManager* save = Managers::save()) save->SaveMain(false, false);
    }
    return true;
}

void SceneTransitionCoordinator::LoadScene(const std::string& name, TransitionOptions options) {
    if (TryStartTransition(options)) eng::SceneManager::LoadScene(name);
}

void SceneTransitionCoordinator::LoadSceneAsync(const std::string& name,
                                                TransitionOptions options) {
    if (TryStartTransition(options)) eng::SceneManager::LoadSceneAsync(name);
}
