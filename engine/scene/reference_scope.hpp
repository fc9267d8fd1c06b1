#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object_token.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng {

class Component;
class GameObject;

// Where an authored reference points: a path of object names from the top of the file (the
// scene's root objects, the prefab's root, the layout's top nodes), with `fromSelf` from the
// object that holds the field, or with `fromScene` ("/A/B") from the root objects of the scene
// being loaded, so that a prefab can name scenery it is placed beside; "." stays and ".." goes to
// the parent. `component` optionally
// names the registered type of the component wanted on that object.
struct ObjectPath {
    bool fromSelf = false;
    bool fromScene = false;
    std::string path;
    std::string component;
    // The authored text, for error messages.
    std::string Describe() const;
};

// Reads the authored form of an object reference (see field_traits.hpp). `isNone` is set for
// null and "", which mean "no reference".
bool ParseObjectPath(const Json& j, ObjectPath& out, bool& isNone, std::string& err);

// The component field being read while a component's authored fields are assigned. Reference
// fields read through it know their owner; list and record readers add the part they are in
// (NoteFieldPart).
class FieldReadContext {
  public:
    FieldReadContext(Component& owner, const std::string& field, const std::string& typeName);
    ~FieldReadContext();
    FieldReadContext(const FieldReadContext&) = delete;
    FieldReadContext& operator=(const FieldReadContext&) = delete;

    static FieldReadContext* Current();
    Component& owner() const { return owner_; }
    const std::string& field() const { return field_; }
    const std::string& typeName() const { return typeName_; }
    // " item 2 'text'" style suffix of the part being read now.
    std::string Trail() const;

  private:
    friend void NoteFieldPart(const std::string& part, bool enter);
    Component& owner_;
    std::string field_;
    std::string typeName_;
    std::vector<std::string> trail_;
    FieldReadContext* outer_;
};

// Collects the object references read while one scene, prefab or layout is built and resolves
// them once the whole tree exists, so a reference may point forward. Scopes nest (a prefab
// placed in a scene resolves its own references against itself). A reference that does not
// resolve is a logged error naming the file, the object, the component and the field; it stays
// null and the rest of the load goes on. References into a component that was destroyed before
// resolution are dropped. Without an open scope a reference is resolved at once against the
// hierarchy of the object that holds it.
class ReferenceScope {
  public:
    // Picks the typed target on the object found (null with a reason when it has none).
    using Assign = std::function<bool(GameObject& target, std::string& err)>;

    explicit ReferenceScope(std::string file);
    ~ReferenceScope();
    ReferenceScope(const ReferenceScope&) = delete;
    ReferenceScope& operator=(const ReferenceScope&) = delete;

    static ReferenceScope* Current();
    const std::string& file() const { return file_; }

    // An object at the top of the file, in file order.
    void AddTop(GameObject* go);
    // Every child of `host` is at the top (a layout's nodes under its host).
    void AddChildrenOf(GameObject* host);
    // Resolves every pending reference, in the order they were read.
    void Resolve();

    // Called by reference field readers.
    static void Defer(const ObjectPath& path, Assign assign);
    // Forgets what the current field read deferred for (owner, field): the field is being
    // authored again, or its read failed.
    static void Cancel(const Component& owner, const std::string& field);

  private:
    struct Pending {
        ObjectTokenPtr ownerToken;
        Component* owner;
        std::string field, typeName, trail;
        ObjectPath path;
        Assign assign;
    };
    void ResolveOne(const Pending& p) const;
    GameObject* Find(const Pending& p, std::string& err) const;

    std::string file_;
    std::vector<ObjectTokenPtr> topTokens_;
    std::vector<GameObject*> tops_;
    std::vector<Pending> pending_;
    ReferenceScope* outer_;
};

}  // namespace eng
