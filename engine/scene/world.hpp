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
    void SafeCall(Component* c, const char* what, const std::function<void()>& fn);

  private:
    template <class Fn>
    void RunPhase(uint32_t bit, const char* what, Fn fn);
    void DestroyObjectTree(GameObject* go);
    void DestroyComponent(Component* c, bool objectGoing);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingStart_;
    struct PendingDestroy {
        Object* obj;
        ObjectTokenPtr token;
        float at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* dontDestroy_ = nullptr;
    int instantiating_ = 0;
    bool compactNeeded_ = false;
};

}  // namespace eng
