/*
 * Turns authored JSON into live objects and serves prefabs by name or content path. Scene loads,
 * prefab instantiation and cloning all meet in the recursive Build, which creates an object, fills
 * it in and descends into its children, handing entries with a "prefab" key to BuildFromPrefab.
 * Building runs between BeginInstantiate and EndInstantiate, references are resolved once the tree
 * exists, and awakening comes last. Built objects hold shared ownership of the document they came
 * from, so a later clone can build from the same entry.
 */
#include "engine/scene/scene_loader.hpp"

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/project_settings.hpp"
#include "engine/scene/reference_scope.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/world.hpp"

namespace eng {
namespace {

// One parsed content file, shared and never changed once built from.
struct Document {
    Json json;
    // The content path as given to Content::ReadJson or by the caller. Objects point at this
    // string through sourceFile, so it must not move or change while they live.
    std::string file;
};
using DocumentPtr = std::shared_ptr<const Document>;

// Where the entries being built come from: the owner that keeps them alive (a document, or an
// entry sharing a document's ownership) and the file's name, which lives as long.
struct Origin {
    // Typed as void because it may be a whole Document or an aliased pointer to one entry inside
    // it; both share the same ownership count.
    std::shared_ptr<const void> owner;
    const std::string* file = nullptr;
};

// Keyed by the bare prefab name, so "prefabs/Crate.json" is stored under "Crate". The map holds
// one share of each document, and objects built from it hold their own.
std::map<std::string, DocumentPtr>& PrefabCache() {
    static std::map<std::string, DocumentPtr> c;
    return c;
}

std::string Where(const std::string& file, const std::string& path) {
    return file + ": object '" + path + "'";
}

// Only a document that was read and is an object enters the cache, so a failed name is read again
// on the next call. On a cache hit `error` is left as it was.
DocumentPtr LoadPrefab(const std::string& name, std::string& error) {
    auto& cache = PrefabCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto src = std::make_shared<Document>();
    src->file = "prefabs/" + name + ".json";
    if (!Content::ReadJson(src->file, src->json, error)) return nullptr;
    if (!src->json.is_object()) {
        error = src->file + ": a prefab must be one JSON object";
        return nullptr;
    }
    cache[name] = src;
    return src;
}

// An unknown layer is reported once per file and name: a project file that failed to name the
// layers would otherwise repeat it for every object.
void ReportUnknownLayer(const std::string& file, const std::string& where, const Json& layer) {
    // Lives for the whole run and is keyed by the dumped JSON value: 200 objects of one file with
    // the same bad layer log one line, while a second bad value in that file logs its own.
    static std::set<std::pair<std::string, std::string>> reported;
    if (!reported.insert({file, layer.dump()}).second) return;
    Log::Error(where + ": unknown layer " + layer.dump() + " (not named in " + kProjectFile +
               "; reported once for " + file + ")");
}

// Values are local to the parent. A missing or unreadable key leaves the present value, which is
// what lets an entry placing a prefab move it and still keep the prefab's own rotation and scale.
void ApplyTransform(GameObject* go, const Json& obj, const std::string& where) {
    std::string err;
    Transform* t = go->transform();
    if (auto it = obj.find("position"); it != obj.end()) {
        Vec3 v;
        if (FieldTraits<Vec3>::Read(*it, v, err))
            t->SetLocalPosition(v);
        else
            Log::Error(where + ": 'position' " + err);
    }
    if (auto it = obj.find("rotation"); it != obj.end()) {
        Quat q;
        if (FieldTraits<Quat>::Read(*it, q, err))
            t->SetLocalRotation(q);
        else
            Log::Error(where + ": 'rotation' " + err);
    }
    if (auto it = obj.find("scale"); it != obj.end()) {
        Vec3 v;
        if (FieldTraits<Vec3>::Read(*it, v, err))
            t->SetLocalScale(v);
        else
            Log::Error(where + ": 'scale' " + err);
    }
}

// Can run more than once on a component: first with its authored fields, later with a placing
// entry's overrides, and the later value wins. A field that fails is logged and the loop carries
// on with the next one.
void ApplyFields(Component* c, const ComponentTypeInfo& info, const Json& fields,
                 const std::string& where) {
    if (!fields.is_object()) {
        Log::Error(where + ": component '" + info.name + "': 'fields' must be an object");
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = info.FindField(it.key());
        if (!f) {
            Log::Error(where + ": component '" + info.name + "' has no field '" + it.key() + "'");
            continue;
        }
        std::string err;
        bool ok = false;
        // An exception thrown while assigning is turned into an ordinary field error; let through,
        // it would abandon the rest of the object tree.
        try {
            ok = f->assign(*c, it.value(), err);
        } catch (const std::exception& e) {
            err = e.what();
        }
        if (!ok)
            Log::Error(where + ": component '" + info.name + "' field '" + f->name + "' (" +
                       f->typeName + "): " + err + kFieldKeptDefault);
    }
}

void AddComponents(GameObject* go, const Json& list, const std::string& where,
                   const Json* overrides) {
    if (!list.is_array()) {
        Log::Error(where + ": 'components' must be a list");
        return;
    }
    auto& reg = ComponentRegistry::Get();
    for (auto& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Log::Error(where + ": a component entry needs a string 'type'");
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        const ComponentTypeInfo* info = reg.Find(type);
        if (!info) {
            Log::Error(where + ": unknown component type '" + type + "'");
            continue;
        }
        // Added in list order, then given its fields, and switched on or off last. An entry
        // skipped above adds nothing, so a bad type costs only that component.
        Component* c = info->add(*go);
        if (auto f = cj.find("fields"); f != cj.end()) ApplyFields(c, *info, *f, where);
        if (overrides)
            if (auto o = overrides->find(type); o != overrides->end())
                ApplyFields(c, *info, *o, where);
        // A missing key leaves the component's enabled state untouched.
        if (auto e = cj.find("enabled"); e != cj.end()) {
            if (e->is_boolean())
                c->SetEnabled(e->get<bool>());
            else
                Log::Error(where + ": component '" + type + "': 'enabled' must be a bool");
        }
    }
}

// Keys that Build accepts without complaint. Other keys are logged but do not stop the object, so
// a new key must be added here as well as read in Build. "comment" is accepted and not read.
static const char* const kObjectKeys[] = {"name",     "active",   "layer",     "tag",
                                          "position", "rotation", "scale",     "components",
                                          "children", "prefab",   "overrides", "comment"};

// `obj` lies inside what `origin` owns, which the built objects keep as their source.
GameObject* Build(const Json& obj, Transform* parent, Scene* scene, const Origin& origin,
                  int depth);

// Builds the prefab's own tree first and then lays the placing entry over its root: name,
// transform, component overrides, active. Returns null when the prefab cannot be loaded or built.
GameObject* BuildFromPrefab(const Json& obj, Transform* parent, Scene* scene,
                            const std::string& file, int depth) {
    // A value that is not a string becomes an empty name, which skips loading and leaves `err`
    // empty; the message below uses that to say what is wrong.
    std::string name = obj["prefab"].is_string() ? obj["prefab"].get<std::string>() : "";
    std::string err;
    // Kept for the error message, since a failed path lookup below clears `name`.
    const std::string authored = name;
    // A name ("Crate") or a content path ("prefabs/Crate.json").
    if (name.rfind("prefabs/", 0) == 0) {
        // Reduces "prefabs/Crate.json" to "Crate". Prefab::Load has by then put the document in
        // the cache, so the LoadPrefab call below finds it without a second read. On failure `err`
        // holds the reason.
        PrefabRef p = Prefab::Load(name, err);
        name = p ? p->name() : "";
    }
    auto src = name.empty() ? nullptr : LoadPrefab(name, err);
    if (!src) {
        Log::Error(file + ": prefab '" + authored + "' could not be loaded: " +
                   (err.empty() ? "the prefab name must be a string" : err));
        return nullptr;
    }
    GameObject* go = nullptr;
    {
        // The prefab's own references point inside it; the overrides below belong to the file
        // that places it.
        ReferenceScope refs(src->file);
        // One level deeper than the placing entry, so a prefab that contains itself runs into the
        // depth limit in Build instead of recursing without end. The origin is the prefab's
        // document, so these objects name the prefab's file as their source.
        go = Build(src->json, parent, scene, Origin{src, &src->file}, depth + 1);
        refs.AddTop(go);
        refs.Resolve();
    }
    if (!go) return nullptr;
    // Taken before the rename below, so errors about this entry show the name the prefab itself
    // gives its root.
    std::string where = Where(file, go->transform()->Path());
    if (auto it = obj.find("name"); it != obj.end() && it->is_string())
        go->SetName(it->get<std::string>());
    ApplyTransform(go, obj, where);
    if (auto it = obj.find("overrides"); it != obj.end()) {
        // {"TypeName": {field: value}} applied to the prefab's first component of that type.
        auto& reg = ComponentRegistry::Get();
        for (auto o = it->begin(); it->is_object() && o != it->end(); ++o) {
            const ComponentTypeInfo* info = reg.Find(o.key());
            Component* target = nullptr;
            for (auto& c : go->components())
                if (c->TypeName() == o.key()) {
                    target = c.get();
                    break;
                }
            // Needs both a registered type and a component of it on the prefab's root object;
            // components on its children are not searched.
            if (!info || !target) {
                Log::Error(where + ": override for missing component '" + o.key() + "'");
                continue;
            }
            ApplyFields(target, *info, o.value(), where);
        }
    }
    // Applied last, over whatever the prefab's own "active" set.
    if (auto it = obj.find("active"); it != obj.end() && it->is_boolean())
        go->SetActive(it->get<bool>());
    return go;
}

GameObject* Build(const Json& obj, Transform* parent, Scene* scene, const Origin& origin,
                  int depth) {
    // Bound to the string the origin keeps alive, so it stays valid throughout the recursion.
    const std::string& file = *origin.file;
    // Children and prefab roots each add one level. Depth 32 is still built and depth 33 gives
    // null; a parent simply goes on without that child.
    if (depth > 32) {
        Log::Error(file + ": objects nested too deeply (a prefab that contains itself?)");
        return nullptr;
    }
    if (!obj.is_object()) {
        Log::Error(file + ": an object entry must be a JSON object");
        return nullptr;
    }
    // Decided before an object is created, because the prefab's root becomes the object for this
    // entry.
    if (obj.contains("prefab")) return BuildFromPrefab(obj, parent, scene, file, depth);
    std::string name = "GameObject";
    if (auto it = obj.find("name"); it != obj.end()) {
        if (it->is_string())
            name = it->get<std::string>();
        else
            Log::Error(file + ": an object's 'name' must be a string");
    }
    World& w = World::Get();
    GameObject* go = w.NewObject(name, parent, scene);
    // Worked out once the object hangs under its parent, so the path names its ancestors too.
    std::string where = Where(file, go->transform()->Path());
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : kObjectKeys)
            known = known || it.key() == k;
        if (!known) Log::Error(where + ": unknown key '" + it.key() + "'");
    }
    ApplyTransform(go, obj, where);
    if (auto it = obj.find("layer"); it != obj.end()) {
        // A string is looked up by name and an integer is used as it is; other types become -1. So
        // 8 is set, while 40 and true are both reported and the object keeps the layer it had.
        int layer = it->is_string() ? Layers::NameToLayer(it->get<std::string>())
                                    : (it->is_number_integer() ? it->get<int>() : -1);
        if (layer < 0 || layer > 31)
            ReportUnknownLayer(file, where, *it);
        else
            go->SetLayer(layer);
    }
    if (auto it = obj.find("tag"); it != obj.end()) {
        if (it->is_string())
            go->SetTag(it->get<std::string>());
        else
            Log::Error(where + ": 'tag' must be a string");
    }
    if (auto it = obj.find("components"); it != obj.end()) {
        // Makes room for the components already present plus the listed ones, so the list need not
        // grow again and again while they are added.
        if (it->is_array()) go->ReserveComponents(go->components().size() + it->size());
        AddComponents(go, *it, where, nullptr);
    }
    if (auto it = obj.find("children"); it != obj.end()) {
        if (!it->is_array()) {
            Log::Error(where + ": 'children' must be a list");
        } else {
            // Children share this origin, and so the same document. The result is not needed: a
            // child that could not be built has already logged why.
            for (auto& ch : *it)
                Build(ch, go->transform(), scene, origin, depth + 1);
        }
    }
    // Handled after components and children, so the whole subtree exists when the state is set.
    if (auto it = obj.find("active"); it != obj.end()) {
        if (it->is_boolean())
            go->SetActive(it->get<bool>());
        else
            Log::Error(where + ": 'active' must be a bool");
    }
    // The entry, kept alive with its whole document (no copy, no allocation).
    go->source = std::shared_ptr<const void>(origin.owner, &obj);
    // A plain pointer is enough because `source` above owns the document, or a share of it, that
    // holds the string.
    go->sourceFile = origin.file;
    return go;
}

// Builds one object tree from `obj`, an entry of what `origin` owns.
GameObject* CreateFrom(const Origin& origin, const Json& obj, Transform* parent, Scene* scene,
                       bool awaken) {
    const std::string& file = *origin.file;
    World& w = World::Get();
    // The begin and end calls must stay paired. Exceptions are caught between them so that
    // EndInstantiate is reached even when building throws.
    w.BeginInstantiate();
    GameObject* go = nullptr;
    try {
        ReferenceScope refs(file);
        // If Build throws, `go` stays null and the caller gets null. If resolving throws, `go` is
        // already set, so the object is still awakened and returned.
        go = Build(obj, parent, scene, origin, 0);
        refs.AddTop(go);
        refs.Resolve();
    } catch (const std::exception& e) {
        Log::Error(file + ": " + e.what());
    }
    w.EndInstantiate();
    // Inside another build that is still open, nothing is awakened here, because the objects
    // around this one may not be complete yet.
    if (go && awaken && !w.Instantiating()) w.Awaken(go);
    return go;
}

}  // namespace

// Copies the entry into a document of its own and builds from that copy, not from `obj`, since the
// objects keep pointers into the JSON and the caller's value may be gone later.
GameObject* SceneLoader::CreateObject(const Json& obj, Transform* parent, Scene* scene,
                                      const std::string& file, bool awaken) {
    auto doc = std::make_shared<const Document>(Document{obj, file});
    return CreateFrom(Origin{doc, &doc->file}, doc->json, parent, scene, awaken);
}

// Climbs from `go` until an object with a source turns up, so something created in code under a
// loaded object reports that object's file. A null `go` gives an empty string.
std::string SceneLoader::SourceFile(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject()->source && t->gameObject()->sourceFile)
            return *t->gameObject()->sourceFile;
    return "";
}

std::string SceneLoader::Where(const GameObject* go) {
    if (!go) return "object '?'";
    const std::string file = SourceFile(go);
    return (file.empty() ? "" : file + ": ") + "object '" + go->transform()->Path() + "'";
}

// Copies the document so that the caller keeps its own; the overload below consumes what it is
// given.
bool SceneLoader::LoadInto(Scene* scene, const Json& doc, const std::string& file) {
    return LoadInto(scene, Json(doc), file);
}

// The checks run before the move, so a refused document is left intact. The result is true once an
// 'objects' list was found, even if single entries in it failed and were logged.
bool SceneLoader::LoadInto(Scene* scene, Json&& json, const std::string& file) {
    if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array()) {
        Log::Error(file + ": a scene file needs an 'objects' list");
        return false;
    }
    auto document = std::make_shared<const Document>(Document{std::move(json), file});
    const Json& doc = document->json;
    const Origin origin{document, &document->file};
    World& w = World::Get();
    // Holds the top-level objects that were built, in document order, for awakening after the
    // build is closed. Awakening one may destroy another, hence the IsAlive check for each.
    std::vector<GameObject*> roots;
    w.BeginInstantiate();
    {
        ReferenceScope refs(file);
        for (auto& o : doc["objects"]) {
            // Caught entry by entry, so one that throws does not cost the scene the entries after
            // it.
            try {
                if (GameObject* go = Build(o, nullptr, scene, origin, 0)) {
                    roots.push_back(go);
                    refs.AddTop(go);
                }
            } catch (const std::exception& e) {
                Log::Error(file + ": " + e.what());
            }
        }
        // Every object exists now, so references may point forward.
        refs.Resolve();
    }
    w.EndInstantiate();
    // Awake every object of the scene before any Start.
    for (GameObject* g : roots)
        if (g->IsAlive()) w.Awaken(g);
    return true;
}

namespace {
DocumentPtr LoadPrefabOrLog(const std::string& name) {
    std::string err;
    auto src = LoadPrefab(name, err);
    if (!src) Log::Error("Prefab '" + name + "' could not be loaded: " + err);
    return src;
}

// A new object joins its parent's scene; without a parent it goes to the active scene.
Scene* SceneFor(Transform* parent) {
    return parent ? parent->gameObject()->scene() : World::Get().ActiveScene();
}
}  // namespace

GameObject* Prefabs::Instantiate(const std::string& name, Transform* parent) {
    auto src = LoadPrefabOrLog(name);
    return src ? CreateFrom(Origin{src, &src->file}, src->json, parent, SceneFor(parent), true)
               : nullptr;
}

// Position and rotation are in world space, even under a parent.
GameObject* Prefabs::Instantiate(const std::string& name, Vec3 position, Quat rotation,
                                 Transform* parent) {
    auto src = LoadPrefabOrLog(name);
    if (!src) return nullptr;
    // Placed before it is awoken, so Awake and OnEnable see the final pose.
    GameObject* go =
        CreateFrom(Origin{src, &src->file}, src->json, parent, SceneFor(parent), false);
    if (!go) return nullptr;
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
    World& w = World::Get();
    // The same rule as in CreateFrom, repeated here because awakening was held back until the pose
    // was set.
    if (!w.Instantiating()) w.Awaken(go);
    return go;
}

// Build stores the address of each object's own Json entry in `source`, so the cast back is valid
// and a child can be cloned as well as a root. Sharing that ownership means it works even after
// the prefab cache is cleared.
GameObject* Prefabs::Clone(const GameObject* original, Transform* parent) {
    if (!original || !original->source) return nullptr;
    if (!original->sourceFile) return nullptr;
    const auto* entry = static_cast<const Json*>(original->source.get());
    return CreateFrom(Origin{original->source, original->sourceFile}, *entry, parent,
                      SceneFor(parent), true);
}

std::shared_ptr<const Prefab> Prefab::Load(const std::string& contentPath, std::string& error) {
    static const std::string kFolder = "prefabs/", kExt = ".json";
    // The path must be longer than its fixed parts, 8 + 5 = 13 characters, so the name is not
    // empty and the subtraction for the extension cannot wrap. "prefabs/Crate.json" has 18
    // characters, which leaves the 5 of "Crate".
    if (contentPath.size() <= kFolder.size() + kExt.size() ||
        contentPath.compare(0, kFolder.size(), kFolder) != 0 ||
        contentPath.compare(contentPath.size() - kExt.size(), kExt.size(), kExt) != 0) {
        error = "'" + contentPath + "' is not a prefab path (prefabs/<name>.json)";
        return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    p->path_ = contentPath;
    p->name_ =
        contentPath.substr(kFolder.size(), contentPath.size() - kFolder.size() - kExt.size());
    // Loaded only to prove that it can be and to warm the cache. The Prefab keeps just its path
    // and name, so each Instantiate looks the document up again.
    if (!LoadPrefab(p->name_, error)) return nullptr;
    return p;
}

GameObject* Prefab::Instantiate(Transform* parent) const {
    return Prefabs::Instantiate(name_, parent);
}

GameObject* Prefab::Instantiate(Vec3 position, Quat rotation, Transform* parent) const {
    return Prefabs::Instantiate(name_, position, rotation, parent);
}

// An empty path means no prefab and succeeds with null, matching what Write produces for null. On
// failure `out` is left unchanged.
bool FieldTraits<PrefabRef>::Read(const Json& j, PrefabRef& out, std::string& err) {
    if (!j.is_string()) return err = "expected the content path of a prefab", false;
    const std::string path = j.get<std::string>();
    if (path.empty()) {
        out = nullptr;
        return true;
    }
    std::string why;
    PrefabRef p = Prefab::Load(path, why);
    if (!p) return err = "prefab '" + path + "' could not be loaded: " + why, false;
    out = std::move(p);
    return true;
}

// Asks for the file without parsing it or looking in the cache. It takes the bare name: "Crate"
// checks "prefabs/Crate.json".
bool Prefabs::Exists(const std::string& name) {
    return Content::Exists("prefabs/" + name + ".json");
}

// Later loads read the files again. Objects already built keep their old documents through
// `source`.
void Prefabs::ClearCache() {
    PrefabCache().clear();
}

}  // namespace eng
