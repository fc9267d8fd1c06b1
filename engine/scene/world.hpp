#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"

namespace eng {

// Owns every game object and scene, and runs the per-frame component phases. Internal to the
// engine: game code uses GameObject, Object::Destroy and SceneManager.
//
// Each phase holds only the components whose type overrides its callback, in creation order,
// and calls those that are started, enabled and in an active hierarchy at the moment their turn
// comes (a change made by an earlier component in the same pass counts). A component added
// during a pass waits for the next frame; one destroyed at once during a pass (DestroyImmediate,
// a scene unloaded) is not called again, while Object::Destroy takes effect at the end of the
// frame. An exception from one callback is logged as an exception naming the callback and the
// component, and the pass goes on with the next component.
class World {
  public:
    static World& Get();

    GameObject* NewObject(const std::string& name, Transform* parent, Scene* scene);
    // While instantiating authored content, new components are not awoken until the whole
    // hierarchy exists and its fields are assigned.
    void BeginInstantiate() { ++instantiating_; }
    void EndInstantiate() { --instantiating_; }
    bool Instantiating() const { return instantiating_ > 0; }
    // Awake + OnEnable for every not yet awoken component of an active hierarchy.
    void Awaken(GameObject* root);

    void RegisterComponent(Component* c);
    void RequestDestroy(Object* o, float delay);
    void DestroyNow(Object* o);
    // Runs the deferred destructions that are due.
    void FlushDestroyed();

    // Component phases.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void ForEachActive(const std::function<void(Component&)>& fn);

    // Scenes.
    Scene* CreateSceneInternal(const std::string& name, bool fromContent);
    void UnloadScene(Scene* s);
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene* ActiveScene() const { return active_; }
    void SetActive(Scene* s) { active_ = s; }
    Scene* DontDestroyScene();
    void DetachRoot(GameObject* go);
    void AttachRoot(GameObject* go, Scene* s);

    // Hierarchy-order traversal of every loaded scene (active objects only unless asked).
    void Traverse(const std::function<void(GameObject*)>& fn, bool includeInactive) const;

    size_t ObjectCount() const { return objects_.size(); }
    // Destroys everything (engine shutdown and test fixtures).
    void Reset();

    // Lifecycle helpers used by GameObject and Component.
    void CallAwakeAndEnable(Component* c);
    void CallEnable(Component* c);
    void CallDisable(Component* c);
    // Runs fn, logging what it throws as an exception in `what` of c.
    template <class Fn>
    void SafeCall(Component* c, const char* what, Fn&& fn) {
        try {
            fn();
        } catch (...) {
            ReportException(c, what);
        }
    }
    // Logs the exception being handled as thrown by `what` of c (null: a destroyed component).
    void ReportException(const Component* c, const char* what);
    // Started, enabled and active in its hierarchy may have changed: the phases follow.
    void RefreshReady(Component* c);

  private:
    // Components in creation order. Removal leaves a hole (null) so that a running pass keeps
    // its place; the end of a frame closes the holes once they are a quarter of the list.
    // ready[i]: items[i] is started, enabled and in an active hierarchy.
    struct ComponentList {
        std::vector<Component*> items;
        std::vector<uint8_t> ready;
        size_t holes = 0;
    };
    template <void (Component::*Callback)()>
    void RunPhase(ComponentList& list, const char* what);
    template <void (Component::*Callback)()>
    void RunPhaseProfiled(ComponentList& list, const char* what, size_t n);
    void RemoveFromLists(Component* c);
    void CompactLists();
    void DestroyObjectTree(GameObject* go);
    void DestroyComponent(Component* c, bool objectGoing);

    std::vector<std::unique_ptr<GameObject>> objects_;
    ComponentList lists_[detail::kListCount];
    std::vector<Component*> pendingStart_;
    struct PendingDestroy {
        Object* obj;
        ObjectTokenPtr token;
        double at;  // game time
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* dontDestroy_ = nullptr;
    int instantiating_ = 0;
    bool compactNeeded_ = false;
};

}  // namespace eng
