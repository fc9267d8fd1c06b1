/*
 * Queues scene loads and carries them out when ProcessPendingLoads runs, or at once through
 * LoadSceneNow. Both routes end in Activate, which parses the file if needed, unloads old scenes
 * in Single mode, creates the new scene and has SceneLoader fill it. The queue and the two signals
 * live in one shared state object. The remaining functions look up, create and switch scenes held
 * by World, or move root objects between them.
 */
#include <algorithm>
#include <deque>

#include "engine/core/log.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/world.hpp"

namespace eng {
namespace {

// One requested load. It is built by position in braces, so a change in the order of these fields
// must be matched where they are created.
struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;  // null for sync loads
    Json doc;
    bool parsed = false;
    // Means something only once `parsed` is true; `error` goes with a false value.
    bool ok = false;
    std::string error;
};

struct SceneManagerState {
    std::deque<PendingLoad> pending;
    Signal<Scene*, LoadSceneMode> loaded;
    Signal<Scene*> unloaded;
};

SceneManagerState& S() {
    static SceneManagerState s;
    return s;
}

std::string FileOf(const std::string& name) {
    return "scenes/" + name + ".json";
}

// Reads the file at most once, so an async load parsed in an earlier frame is not read again when
// it is activated.
void Parse(PendingLoad& p) {
    if (p.parsed) return;
    p.parsed = true;
    p.ok = Content::ReadJson(FileOf(p.name), p.doc, p.error);
}

Scene* Activate(PendingLoad& p) {
    Parse(p);
    World& w = World::Get();
    // Checked before anything is unloaded, so a scene that cannot be read leaves the current ones
    // in place.
    if (!p.ok) {
        Log::Error("Scene '" + p.name + "' couldn't be loaded: " + p.error);
        return nullptr;
    }
    if (p.mode == LoadSceneMode::Single) {
        // Collected first because unloading changes the list being walked. Scenes that are not
        // from content stay loaded.
        std::vector<Scene*> old;
        for (auto& s : w.Scenes())
            if (s->fromContent()) old.push_back(s.get());
        for (Scene* s : old) {
            // Sent before the unload, while listeners can still look into the scene.
            S().unloaded.Emit(s);
            w.UnloadScene(s);
        }
    }
    Scene* scene = w.CreateSceneInternal(p.name, true);
    // Set before the objects are built, so a prefab instantiated without a parent from an Awake
    // lands in the new scene.
    if (p.mode == LoadSceneMode::Single || !w.ActiveScene()) w.SetActive(scene);
    SceneLoader::LoadInto(scene, std::move(p.doc), FileOf(p.name));
    // By now the scene's objects have been awakened.
    S().loaded.Emit(scene, p.mode);
    return scene;
}

}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    S().pending.push_back(PendingLoad{name, mode, nullptr, {}, false, false, {}});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    // Makes the operation sit out one pass of ProcessPendingLoads, in which its file is parsed.
    op->framesLeft_ = 1;
    S().pending.push_back(PendingLoad{name, mode, op, {}, false, false, {}});
    return op;
}

// Bypasses the queue, so the scene is loaded before this returns; null means that its file could
// not be read.
Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    PendingLoad p{name, mode, nullptr, {}, false, false, {}};
    return Activate(p);
}

void SceneManager::ProcessPendingLoads() {
    auto& q = S().pending;
    // Loads requested while this runs (from Awake or sceneLoaded) wait for the next frame.
    size_t n = q.size();
    // The count is fixed up front, so a requeued async load is not met twice in one pass: pass one
    // parses it and takes framesLeft_ from 1 to 0, pass two activates it. The empty check covers a
    // queue cleared by a callback during the loop.
    for (size_t i = 0; i < n && !q.empty(); ++i) {
        // Moved out before activation, since callbacks may add to or clear the queue.
        PendingLoad p = std::move(q.front());
        q.pop_front();
        if (p.op && p.op->framesLeft_ > 0) {
            Parse(p);  // the file is read during the first frame, activated later
            p.op->framesLeft_--;
            p.op->progress_ = 0.9f;
            q.push_back(std::move(p));
            continue;
        }
        Scene* s = Activate(p);
        if (p.op) {
            // The result is complete before `completed` is sent, so handlers can read it.
            p.op->done_ = true;
            p.op->failed_ = s == nullptr;
            p.op->completed.Emit(*p.op);
        }
    }
}

bool SceneManager::HasPendingLoads() {
    return !S().pending.empty();
}
void SceneManager::ClearPendingLoads() {
    S().pending.clear();
}

// Refuses a name already in use and returns null. The new scene is not marked as coming from
// content, so a Single load leaves it loaded.
Scene* SceneManager::CreateScene(const std::string& name) {
    if (GetSceneByName(name)) {
        Log::Error("A scene named '" + name + "' is already loaded.");
        return nullptr;
    }
    return World::Get().CreateSceneInternal(name, false);
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene* scene) {
    if (!go || !scene) return;
    if (go->transform()->parent()) {
        Log::Error("Only root objects can be moved to another scene ('" + go->GetName() + "').");
        return;
    }
    World& w = World::Get();
    w.DetachRoot(go);
    w.AttachRoot(go, scene);
}

Scene* SceneManager::GetActiveScene() {
    return World::Get().ActiveScene();
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    World::Get().SetActive(scene);
    return true;
}

// Returns the first match. Loading does not check for duplicate names, so an additive load can put
// a second scene of the same name behind it.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : World::Get().Scenes())
        if (s->name() == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() {
    return static_cast<int>(World::Get().Scenes().size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& v = World::Get().Scenes();
    return index >= 0 && static_cast<size_t>(index) < v.size() ? v[static_cast<size_t>(index)].get()
                                                               : nullptr;
}

bool SceneManager::SceneExists(const std::string& name) {
    return Content::Exists(FileOf(name));
}

Scene* SceneManager::DontDestroyOnLoadScene() {
    return World::Get().DontDestroyScene();
}

Signal<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() {
    return S().loaded;
}
Signal<Scene*>& SceneManager::sceneUnloaded() {
    return S().unloaded;
}

// Moves the whole tree: called on a child, it takes the root and everything under it along.
void DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go->transform()->root()->gameObject();
    SceneManager::MoveGameObjectToScene(root, World::Get().DontDestroyScene());
}

}  // namespace eng
