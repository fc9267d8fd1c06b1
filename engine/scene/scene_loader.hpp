#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/field_traits.hpp"

namespace eng {

class GameObject;
class Scene;
class Transform;

// Builds objects from authored JSON. Every problem (unknown component type or field, a value of
// the wrong type, a missing prefab) is a logged error naming the file and the object; the faulty
// component or field is skipped and loading goes on.
//
// Object form: {"name", "active", "layer" (name), "tag", "position", "rotation" (Euler degrees),
// "scale", "components": [{"type": "T", "fields": {...}, "enabled": true}], "children": [...]}.
// {"prefab": "name" or "prefabs/<name>.json", ...overrides of name/active/position/rotation/scale/
// fields...} instantiates `prefabs/<name>.json` in place. Authored references are resolved once
// the whole file is built, before anything is awoken; a prefab's own references point inside it.
// A file nested deeper than the JSON nesting limit is refused with an error naming it.
class SceneLoader {
  public:
    // Creates the objects of a scene document ({"objects": [...]}) in `scene`, then awakens them.
    // The objects keep the document (one copy, shared) as their source.
    static bool LoadInto(Scene* scene, const Json& doc, const std::string& file);
    static bool LoadInto(Scene* scene, Json&& doc, const std::string& file);
    // Creates one object tree (not yet awoken when `awaken` is false).
    static GameObject* CreateObject(const Json& obj, Transform* parent, Scene* scene,
                                    const std::string& file, bool awaken = true);
    // The content file `go` (or its nearest ancestor) was built from; "" for objects made in
    // code. Problems found after the load name it.
    static std::string SourceFile(const GameObject* go);
    // "<file>: object '<path>'" for `go`, the form of every content error.
    static std::string Where(const GameObject* go);
};

// A prefab as an asset: authored fields hold its content path ("prefabs/Crate.json"). The
// document is read and checked when the field is read; each Instantiate builds a fresh copy.
class Prefab {
  public:
    // The prefab at a content path under "prefabs/", or null with the reason in `error`.
    static std::shared_ptr<const Prefab> Load(const std::string& contentPath, std::string& error);
    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(Vec3 position, Quat rotation, Transform* parent = nullptr) const;

  private:
    std::string path_, name_;
};
using PrefabRef = std::shared_ptr<const Prefab>;

template <>
struct FieldTraits<PrefabRef> {
    static const char* TypeName() { return "prefab"; }
    static bool Read(const Json& j, PrefabRef& out, std::string& err);
    static Json Write(const PrefabRef& v) { return v ? Json(v->path()) : Json(""); }
};

// Prefabs: `prefabs/<name>.json` under the content root, one object each.
class Prefabs {
  public:
    static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
    static GameObject* Instantiate(const std::string& name, Vec3 position, Quat rotation,
                                   Transform* parent = nullptr);
    // A fresh copy of an object made from authored content (its authored state, not its current
    // run-time state). Null for objects made in code.
    static GameObject* Clone(const GameObject* original, Transform* parent = nullptr);
    static bool Exists(const std::string& name);
    static void ClearCache();
};

}  // namespace eng
