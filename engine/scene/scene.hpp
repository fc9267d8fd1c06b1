#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"

namespace eng {

class GameObject;

// A loaded scene: a name and its ordered root objects.
class Scene {
  public:
    explicit Scene(std::string name, bool fromContent)
        : name_(std::move(name)), fromContent_(fromContent) {}
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    // Loaded from a content file (unloaded by single loads) or created at run time (kept).
    bool fromContent() const { return fromContent_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }

  private:
    friend class World;
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    bool fromContent_;
    bool loaded_ = true;
    std::vector<GameObject*> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load. `isDone` turns true (and `completed` fires) once the
// scene is loaded and its objects have been awoken.
class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }
    const std::string& sceneName() const { return sceneName_; }
    bool failed() const { return failed_; }
    Signal<AsyncOperation&> completed;

  private:
    friend class SceneManager;
    std::string sceneName_;
    bool done_ = false;
    bool failed_ = false;
    float progress_ = 0;
    int framesLeft_ = 1;
};

// Scene loading. Scenes are JSON files `scenes/<name>.json` under the content root. A single load
// replaces every scene loaded from content; the scene of objects kept across loads and the scenes
// created at run time stay. Sync loads happen at the end of the current frame; async loads finish
// at the end of a later frame. Both raise `sceneLoaded` after the new objects have been awoken.
class SceneManager {
  public:
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (start-up and tests). Returns the scene, or null on failure (logged).
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* CreateScene(const std::string& name);
    static void MoveGameObjectToScene(GameObject* go, Scene* scene);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static bool SceneExists(const std::string& name);
    // The scene of objects kept across loads.
    static Scene* DontDestroyOnLoadScene();

    static Signal<Scene*, LoadSceneMode>& sceneLoaded();
    static Signal<Scene*>& sceneUnloaded();

    // Frame loop only: runs the loads that are due.
    static void ProcessPendingLoads();
    static bool HasPendingLoads();
    static void ClearPendingLoads();
};

// Keeps a root object (and its children) across single scene loads.
void DontDestroyOnLoad(GameObject* go);

}  // namespace eng
