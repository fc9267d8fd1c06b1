/*
 * Runs the life of every object and component, from creation through the frame phases to
 * destruction. RegisterComponent files a component in the phase lists, CallEnable queues it for
 * Start, and RunStarts marks it started; RefreshReady then sets the ready flags that the phase
 * loops read. Destruction comes from RequestDestroy through FlushDestroyed, or straight from
 * DestroyNow, and leaves null holes in the lists. FlushDestroyed has to run between passes,
 * because it may close those holes and shift the slots.
 */
#include "engine/scene/world.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "engine/core/exception.hpp"
#include "engine/core/frame_profile.hpp"
#include "engine/core/log.hpp"
#include "engine/time/time.hpp"

namespace eng {

World& World::Get() {
    static World w;
    return w;
}

// The index kept in objIndex_ lets DestroyObjectTree remove the object without a search. A parent
// decides the scene, so the scene argument counts only for a root; when it is null, the active
// scene is taken or a new one made.
GameObject* World::NewObject(const std::string& name, Transform* parent, Scene* scene) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name_ = name;
    raw->objIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    auto t = std::make_unique<Transform>();
    t->isTransform_ = true;
    raw->transform_ = t.get();
    if (!scene) scene = active_ ? active_ : CreateSceneInternal("Scene", false);
    raw->scene_ = scene;
    if (parent) {
        raw->scene_ = parent->gameObject()->scene();
        t->parent_ = parent;
        parent->children_.push_back(t.get());
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
    } else {
        scene->roots_.push_back(raw);
    }
    raw->AddComponentRaw(std::move(t), 0);
    return raw;
}

// Phase list n + 1 holds the types with callback bit n.
static_assert(detail::kCbUpdate == 1u << (detail::kListUpdate - 1) &&
              detail::kCbFixed == 1u << (detail::kListFixed - 1) &&
              detail::kCbLate == 1u << (detail::kListLate - 1));

// Notes the component's index in each list it joins, so that removal and ready changes need no
// search. The two vectors grow together: with 5 entries present, the new slot is 5 in both.
void World::RegisterComponent(Component* c) {
    for (uint8_t l = 0; l < detail::kListCount; ++l) {
        if (l != detail::kListAll && !(c->callbacks_ & (1u << (l - 1)))) continue;
        ComponentList& list = lists_[l];
        c->slots_[l] = static_cast<uint32_t>(list.items.size());
        list.items.push_back(c);
        list.ready.push_back(0);
    }
    RefreshReady(c);
}

void World::RemoveFromLists(Component* c) {
    for (uint8_t l = 0; l < detail::kListCount; ++l) {
        // Taking and clearing the slot in one step makes a second removal do nothing. The entry is
        // nulled, not erased, since erasing would shift the slots of later components.
        const uint32_t slot = std::exchange(c->slots_[l], detail::kNoSlot);
        if (slot == detail::kNoSlot) continue;
        ComponentList& list = lists_[l];
        list.items[slot] = nullptr;
        list.ready[slot] = 0;
        ++list.holes;
    }
}

void World::RefreshReady(Component* c) {
    // Folds three conditions into one byte, so the phase loops need not read the component or its
    // object. Code that changes one of them has to call this, or the phases keep the old answer.
    const uint8_t ready = c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_ ? 1 : 0;
    for (uint8_t l = 0; l < detail::kListCount; ++l)
        if (c->slots_[l] != detail::kNoSlot) lists_[l].ready[c->slots_[l]] = ready;
}

// A list is compacted once a quarter of it is holes, so that destroying a few components every
// frame does not move a large world's lists every frame.
void World::CompactLists() {
    for (uint8_t l = 0; l < detail::kListCount; ++l) {
        ComponentList& list = lists_[l];
        // With 100 entries, 24 holes stay (96 is below 100) and 25 are closed.
        if (list.holes == 0 || list.holes * 4 < list.items.size()) continue;
        size_t out = 0;
        for (size_t i = 0; i < list.items.size(); ++i) {
            Component* c = list.items[i];
            if (!c) continue;
            list.items[out] = c;
            list.ready[out] = list.ready[i];
            // The slot must follow the move, or RefreshReady would write another component's flag.
            c->slots_[l] = static_cast<uint32_t>(out);
            ++out;
        }
        list.items.resize(out);
        list.ready.resize(out);
        list.holes = 0;
    }
}

// Rethrows the exception in flight to sort it by type, so it may be called only while a handler is
// active; otherwise the bare throw ends the program. An EngineException brings its own stack, for
// others it is captured here.
void World::ReportException(const Component* c, const char* what) {
    const std::string who = c ? c->ToString() : std::string("a destroyed component");
    try {
        throw;
    } catch (const EngineException& e) {
        Log::Exception(e.Describe() + " (in " + what + " of " + who + ")", e.Stack());
    } catch (const std::exception& e) {
        Log::Exception(std::string(e.what()) + " (in " + what + " of " + who + ")",
                       CaptureStack(2));
    } catch (...) {
        Log::Exception(std::string("Unknown exception in ") + what + " of " + who, CaptureStack(2));
    }
}

void World::CallAwakeAndEnable(Component* c) {
    if (c->awoken_) return;
    // Set before Awake runs, so that a nested Awaken reaching this component returns at once.
    c->awoken_ = true;
    c->SetRoutinesAllowed(true);
    SafeCall(c, "Awake", [c] { c->Awake(); });
    if (c->alive_ && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->IsDestroyRequested())
        CallEnable(c);
}

void World::CallEnable(Component* c) {
    if (c->enabledCalled_) return;
    c->enabledCalled_ = true;
    // Enabling, disabling and enabling again before the first Start queues the component twice;
    // RunStarts skips the second entry because started_ is set by then.
    if (!c->started_ && !c->isTransform_) pendingStart_.push_back(c);
    SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::CallDisable(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::Awaken(GameObject* root) {
    if (!root || !root->activeInHierarchy_) return;
    // Counts by index against the live size, since an Awake may add components and reallocate the
    // vector.
    for (size_t i = 0; i < root->components_.size(); ++i) {
        Component* c = root->components_[i].get();
        if (!c->awoken_) CallAwakeAndEnable(c);
    }
    auto kids = root->transform_->children();
    for (Transform* ch : kids)
        Awaken(ch->gameObject());
}

// A delay of 2.5 at time 10 is due at the first flush at or after 12.5; a negative delay counts as
// 0. Only a request without delay sets destroyRequested_, so a delayed one can still be overtaken
// by a second request.
void World::RequestDestroy(Object* o, float delay) {
    if (o->destroyRequested_) return;  // already due at the end of this frame
    if (delay <= 0) o->destroyRequested_ = true;
    destroyQueue_.push_back({o, o->Token(), Time::time() + std::max(0.0f, delay)});
}

void World::FlushDestroyed() {
    if (!destroyQueue_.empty()) {
        const double now = Time::time();
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : destroyQueue_)
            (p.at <= now ? due : later).push_back(p);
        // The later entries go back before any callback runs, so that a destruction requested from
        // OnDestroy joins the new queue and waits for the next flush.
        destroyQueue_ = std::move(later);
        // An earlier entry may have destroyed this object already, as when a parent and its child
        // are both due; the token tells without reading the object.
        for (auto& p : due)
            if (p.token->alive) DestroyNow(p.obj);
    }
    if (compactNeeded_) {
        CompactLists();
        std::erase(pendingStart_, nullptr);
        compactNeeded_ = false;
    }
}

// Callbacks run before the component is marked dead and unlisted; one never awoken gets neither
// OnDisable nor OnDestroy. With objectGoing it stays in its object's vector, which
// DestroyObjectTree is walking by index and frees with the object.
void World::DestroyComponent(Component* c, bool objectGoing) {
    if (!c->alive_) return;
    Routines::StopAllOwnedBy(c->token_.get());
    if (c->awoken_ && c->enabledCalled_) CallDisable(c);
    if (c->awoken_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    c->connections.Clear();
    c->MarkDestroyed();
    RemoveFromLists(c);
    compactNeeded_ = true;
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
    if (!objectGoing) {
        GameObject* go = c->gameObject_;
        auto& v = go->components_;
        auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
        if (it != v.end()) v.erase(it);  // frees c
        if (go->transform_) go->transform_->NoteRestructured();
    }
}

// Works in passes over the whole tree: first OnDisable, then OnDestroy, then unlinking and
// freeing. An OnDestroy therefore runs after the disabling pass has gone through the entire
// subtree.
void World::DestroyObjectTree(GameObject* go) {
    // Disable and destroy the whole subtree first, then free it.
    std::vector<GameObject*> order;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        order.push_back(g);
        for (Transform* ch : g->transform_->children())
            collect(ch->gameObject());
    };
    collect(go);
    for (GameObject* g : order) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            Routines::StopAllOwnedBy(c->token_.get());
            if (c->awoken_ && c->enabledCalled_) CallDisable(c);
        }
    }
    for (GameObject* g : order)
        for (size_t i = 0; i < g->components_.size(); ++i)
            DestroyComponent(g->components_[i].get(), true);
    // Unlink the root of the subtree.
    Transform* t = go->transform_;
    if (t->parent_) {
        auto& v = t->parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
        t->parent_ = nullptr;
    } else {
        DetachRoot(go);
    }
    // Children are freed before parents, and the last object fills each gap: with 10 objects and
    // idx 3, object 9 moves to 3, its objIndex_ becomes 3 and the end is popped.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        g->MarkDestroyed();
        size_t idx = g->objIndex_;
        if (idx < objects_.size() && objects_[idx].get() == g) {
            std::swap(objects_[idx], objects_.back());
            objects_[idx]->objIndex_ = idx;
            objects_.pop_back();  // frees g and its components
        }
    }
}

void World::DestroyNow(Object* o) {
    if (!o->alive_) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->isTransform_) {
            Log::Error("Destroying the Transform of '" + c->GetName() + "' is not allowed.");
            return;
        }
        DestroyComponent(c, false);
    }
}

// Takes the queue as a batch, so a component enabled by some Start waits for the next call. An
// inactive one is queued again only while enabledCalled_ is set; otherwise its next CallEnable
// queues it.
void World::RunStarts() {
    if (pendingStart_.empty()) return;
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : batch) {
        if (!c || c->started_ || !c->alive_) continue;
        if (!c->isActiveAndEnabled()) {
            c->enabledCalled_ ? pendingStart_.push_back(c) : void();
            continue;
        }
        // Set before Start, so a Start that throws is logged but not repeated, and the component
        // still joins the phases.
        c->started_ = true;
        RefreshReady(c);
        SafeCall(c, "Start", [c] { c->Start(); });
    }
}

// One try block covers a run of calls; after an exception the run resumes at the next component.

template <void (Component::*Callback)()>
void World::RunPhaseProfiled(ComponentList& list, const char* what, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!list.ready[i]) continue;
        Component* c = list.items[i];
        const char* name = FrameProfile::NameOf(what, typeid(*c));
        const auto start = std::chrono::steady_clock::now();
        try {
            (c->*Callback)();
        } catch (...) {
            // Reads the slot again instead of using c: a component destroyed during its own
            // callback has left null there.
            ReportException(list.items[i], what);
        }
        FrameProfile::Add(
            name, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Walks by index because callbacks may add components and reallocate the vectors. A hole has ready
// 0, so its null item is not called.
template <void (Component::*Callback)()>
void World::RunPhase(ComponentList& list, const char* what) {
    const size_t n = list.items.size();  // components added during the pass wait a frame
    if (FrameProfile::Enabled()) {
        RunPhaseProfiled<Callback>(list, what, n);
        return;
    }
    // Kept outside the try block so that the handler knows which call threw. If item 4 of 10
    // throws, the pass resumes at 5; without that step, item 4 would run again.
    size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i)
                if (list.ready[i]) (list.items[i]->*Callback)();
        } catch (...) {
            ReportException(list.items[i], what);
            ++i;
        }
    }
}

void World::RunFixedUpdate() {
    RunPhase<&Component::FixedUpdate>(lists_[detail::kListFixed], "FixedUpdate");
}
void World::RunUpdate() {
    RunPhase<&Component::Update>(lists_[detail::kListUpdate], "Update");
}
void World::RunLateUpdate() {
    RunPhase<&Component::LateUpdate>(lists_[detail::kListLate], "LateUpdate");
}

// Asks for awoken, not started, so it also reaches components still waiting for their Start, which
// the phases leave out.
void World::ForEachActive(const std::function<void(Component&)>& fn) {
    const auto& all = lists_[detail::kListAll].items;
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = all[i];
        if (c && c->awoken_ && c->isActiveAndEnabled()) fn(*c);
    }
}

Scene* World::CreateSceneInternal(const std::string& name, bool fromContent) {
    scenes_.push_back(std::make_unique<Scene>(name, fromContent));
    Scene* s = scenes_.back().get();
    if (!active_) active_ = s;
    return s;
}

Scene* World::DontDestroyScene() {
    if (!dontDestroy_) {
        // Not made through CreateSceneInternal, which would turn it into the active scene when
        // there is none.
        scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", false));
        dontDestroy_ = scenes_.back().get();
    }
    return dontDestroy_;
}

// Finds the root list through scene_, so it has to run before AttachRoot overwrites that field;
// otherwise the old scene would keep listing the object.
void World::DetachRoot(GameObject* go) {
    if (!go->scene_) return;
    auto& v = go->scene_->roots_;
    v.erase(std::remove(v.begin(), v.end(), go), v.end());
}

void World::AttachRoot(GameObject* go, Scene* s) {
    std::function<void(GameObject*)> setScene = [&](GameObject* g) {
        g->scene_ = s;
        for (Transform* c : g->transform_->children())
            setScene(c->gameObject());
    };
    setScene(go);
    if (std::find(s->roots_.begin(), s->roots_.end(), go) == s->roots_.end())
        s->roots_.push_back(go);
}

void World::UnloadScene(Scene* s) {
    auto roots = s->roots_;
    for (GameObject* g : roots)
        if (g->alive_) DestroyNow(g);
    s->loaded_ = false;
    if (active_ == s) active_ = nullptr;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; });
    if (it != scenes_.end()) scenes_.erase(it);
    if (!active_)
        for (auto& sc : scenes_)
            if (sc.get() != dontDestroy_) {
                active_ = sc.get();
                break;
            }
}

// Parents come before children, and without includeInactive an inactive object hides its whole
// subtree. The lists are copied because fn may change them.
void World::Traverse(const std::function<void(GameObject*)>& fn, bool includeInactive) const {
    std::function<void(GameObject*)> visit = [&](GameObject* g) {
        if (!includeInactive && !g->activeInHierarchy_) return;
        fn(g);
        auto kids = g->transform_->children();
        for (Transform* ch : kids)
            if (ch->alive_) visit(ch->gameObject());
    };
    for (size_t i = 0; i < scenes_.size(); ++i) {
        auto roots = scenes_[i]->roots_;
        for (GameObject* g : roots)
            if (g->alive_) visit(g);
    }
}

void World::Reset() {
    // Destroy every scene's objects with their callbacks, then forget everything. The scenes
    // loaded from content go first and the ones a single load keeps (run-time scenes, the
    // objects kept across loads) after them, so what a scene's objects tell the kept ones while
    // they are torn down still has a listener, as at a scene change.
    for (int pass = 0; pass < 2; ++pass) {
        // Gathered afresh in each pass: root objects that callbacks create during the first are
        // destroyed, with their callbacks, in the second.
        auto scenes = std::vector<Scene*>();
        for (auto& s : scenes_)
            if (s->fromContent()) scenes.push_back(s.get());
        for (auto& s : scenes_)
            if (!s->fromContent()) scenes.push_back(s.get());
        for (Scene* s : scenes) {
            auto roots = s->roots_;
            for (GameObject* g : roots)
                if (g->alive_) DestroyNow(g);
        }
    }
    objects_.clear();
    for (ComponentList& list : lists_)
        list = ComponentList{};
    pendingStart_.clear();
    destroyQueue_.clear();
    scenes_.clear();
    active_ = nullptr;
    dontDestroy_ = nullptr;
    instantiating_ = 0;
    compactNeeded_ = false;
}

}  // namespace eng
