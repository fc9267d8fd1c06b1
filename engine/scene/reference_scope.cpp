/*
 * Parses authored object paths and turns them into live objects once a load has built its tree.
 * While a FieldReadContext is open, Defer copies its owner, field and trail into a pending entry
 * of the innermost ReferenceScope, and Resolve later walks each path from the owner or from the
 * registered top objects. Contexts and scopes sit on per-thread stacks linked through outer_, so
 * they must be closed in reverse order of opening. Top objects have to be added before Resolve, or
 * paths from the top find nothing.
 */
#include "engine/scene/reference_scope.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/reference_field.hpp"

namespace eng {
namespace {

thread_local FieldReadContext* g_field = nullptr;
thread_local ReferenceScope* g_scope = nullptr;

// Keeps empty parts, so "A//B" gives "A", "", "B" and ReadPathString can refuse it. The <= in the
// loop also yields the empty last part of "A/".
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// One step down (a child's name), up (".."), or none ("."); null with a reason when it fails.
GameObject* Step(GameObject* from, const std::string& part, std::string& err) {
    if (part == ".") return from;
    if (part == "..") {
        Transform* p = from->transform()->parent();
        if (!p) err = "'" + from->GetName() + "' has no parent";
        return p ? p->gameObject() : nullptr;
    }
    // Children are tried in order, so the first of several with the same name is taken.
    for (Transform* ch : from->transform()->children())
        if (ch->gameObject()->GetName() == part) return ch->gameObject();
    err = "no object '" + part + "' below '" + from->transform()->Path() + "'";
    return nullptr;
}

bool ReadPathString(std::string s, ObjectPath& out, std::string& err) {
    // "/A/B" becomes fromScene with "A/B". A lone "/" is not stripped; it splits into empty names
    // and is refused.
    out.fromScene = s.size() > 1 && s[0] == '/';
    if (out.fromScene) s.erase(0, 1);
    out.fromSelf = s == "." || s.rfind("./", 0) == 0 || s.rfind("../", 0) == 0 || s == "..";
    // "./A" is stored as "A" with fromSelf set, while "../A" keeps its ".." for Step to climb.
    out.path = s.rfind("./", 0) == 0 ? s.substr(2) : s;
    if (out.path.empty()) out.path = ".";
    for (const std::string& part : Split(out.path))
        if (part.empty()) return err = "empty name in object path '" + s + "'", false;
    return true;
}

}  // namespace

std::string detail::ShortTypeName(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free; on failure the mangled name is
    // used.
    std::unique_ptr<char, void (*)(void*)> d(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string n = status == 0 && d ? d.get() : mangled;
    const size_t colon = n.rfind("::");
    return colon == std::string::npos ? n : n.substr(colon + 2);
}

std::string ObjectPath::Describe() const {
    // Puts back the "/" or "./" that ReadPathString took off.
    std::string s = std::string(fromScene ? "/" : "") +
                    (fromSelf && path != "." && path.rfind("..", 0) != 0 ? "./" : "") + path;
    return component.empty() ? s : s + " (" + component + ")";
}

bool ParseObjectPath(const Json& j, ObjectPath& out, bool& isNone, std::string& err) {
    isNone = j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty());
    if (isNone) return true;
    if (j.is_string()) return ReadPathString(j.get<std::string>(), out, err);
    const char* kForm =
        "expected an object path, {\"object\": path}, {\"child\": path} or null, with an "
        "optional \"component\"";
    if (!j.is_object()) return err = kForm, false;
    const auto object = j.find("object");
    const auto child = j.find("child");
    const auto component = j.find("component");
    // Equal means both keys or neither: exactly one of them must be given.
    if ((object == j.end()) == (child == j.end())) return err = kForm, false;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "object" && it.key() != "child" && it.key() != "component")
            return err = "unknown key '" + it.key() + "' in a reference", false;
    const Json& p = object != j.end() ? *object : *child;
    if (!p.is_string()) return err = "the reference path must be a string", false;
    if (component != j.end()) {
        if (!component->is_string() || component->get_ref<const std::string&>().empty())
            return err = "'component' must name a component type", false;
        out.component = component->get<std::string>();
    }
    const std::string text = p.get<std::string>();
    if (child != j.end()) {
        // The prefix keeps a child path relative to the owner: "A/B" is read as "./A/B", and a
        // leading slash leaves an empty name and is refused.
        if (!ReadPathString(text.empty() ? "." : "./" + text, out, err)) return false;
        out.fromSelf = true;
        return true;
    }
    if (text.empty()) return err = "the object path is empty", false;
    if (!ReadPathString(text, out, err)) return false;
    // The "object" form starts from the top even when written "./A".
    out.fromSelf = false;
    return true;
}

FieldReadContext::FieldReadContext(Component& owner, const std::string& field,
                                   const std::string& typeName)
    : owner_(owner), field_(field), typeName_(typeName), outer_(g_field) {
    g_field = this;
}
FieldReadContext::~FieldReadContext() {
    g_field = outer_;
}
FieldReadContext* FieldReadContext::Current() {
    return g_field;
}
std::string FieldReadContext::Trail() const {
    std::string s;
    for (const std::string& t : trail_)
        s += " " + t;
    return s;
}
// Enter and leave calls must pair up, as leaving pops the last part.
void NoteFieldPart(const std::string& part, bool enter) {
    if (!g_field) return;
    if (enter)
        g_field->trail_.push_back(part);
    else
        g_field->trail_.pop_back();
}

ReferenceScope::ReferenceScope(std::string file) : file_(std::move(file)), outer_(g_scope) {
    g_scope = this;
}
ReferenceScope::~ReferenceScope() {
    g_scope = outer_;
}
ReferenceScope* ReferenceScope::Current() {
    return g_scope;
}

void ReferenceScope::AddTop(GameObject* go) {
    if (!go) return;
    tops_.push_back(go);
    // Kept at the same index as in tops_, so Find can test for life before touching the pointer.
    topTokens_.push_back(go->Token());
}

void ReferenceScope::AddChildrenOf(GameObject* host) {
    if (!host) return;
    for (Transform* ch : host->transform()->children())
        AddTop(ch->gameObject());
}

void ReferenceScope::Defer(const ObjectPath& path, Assign assign) {
    FieldReadContext* ctx = FieldReadContext::Current();
    if (!ctx) return;
    // Holds copies because the context may be gone by the time the entry is resolved.
    Pending p{ctx->owner().Token(), &ctx->owner(), ctx->field(),     ctx->typeName(),
              ctx->Trail(),         path,          std::move(assign)};
    if (g_scope) {
        g_scope->pending_.push_back(std::move(p));
        return;
    }
    // Nothing is being loaded: the owner's hierarchy is all there is to search.
    ReferenceScope now("");
    // This scope has no outer one, so a "/A" path is searched here too, with the root as the one
    // top object.
    if (GameObject* go = p.owner->gameObject()) now.AddTop(go->transform()->root()->gameObject());
    now.pending_.push_back(std::move(p));
    now.Resolve();
}

void ReferenceScope::Cancel(const Component& owner, const std::string& field) {
    if (!g_scope) return;
    auto& v = g_scope->pending_;
    // Matching by field drops all pending references of a list field together.
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const Pending& p) { return p.owner == &owner && p.field == field; }),
            v.end());
}

void ReferenceScope::Resolve() {
    // Moved out first, so entries added to this scope during the loop wait for another Resolve and
    // do not disturb the iteration.
    std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    // The owner is a raw pointer; its token tells whether it may still be used.
    for (const Pending& p : pending)
        if (p.ownerToken && p.ownerToken->alive) ResolveOne(p);
}

GameObject* ReferenceScope::Find(const Pending& p, std::string& err) const {
    std::vector<std::string> parts = Split(p.path.path);
    GameObject* at = nullptr;
    size_t first = 0;
    if (p.path.fromSelf) {
        at = p.owner->gameObject();
    } else {
        // For "A/B" the first live top named "A" is taken and Step then looks for "B"; a later top
        // of the same name is not tried if that fails.
        for (size_t i = 0; i < tops_.size() && !at; ++i)
            if (topTokens_[i]->alive && tops_[i]->GetName() == parts[0]) at = tops_[i];
        if (!at) return err = "no object '" + parts[0] + "' at the top of the file", nullptr;
        first = 1;
    }
    for (size_t i = first; i < parts.size() && at; ++i)
        at = Step(at, parts[i], err);
    return at;
}

void ReferenceScope::ResolveOne(const Pending& p) const {
    // Handed on with its token, so the owner's life is checked again when the outermost scope
    // resolves.
    if (p.path.fromScene && outer_) {
        // The outermost scope is the scene's: it resolves once the whole scene exists.
        ReferenceScope* scene = outer_;
        while (scene->outer_)
            scene = scene->outer_;
        scene->pending_.push_back(p);
        return;
    }
    std::string err;
    GameObject* target = Find(p, err);
    if (target && p.assign(*target, err)) return;
    GameObject* go = p.owner->gameObject();
    const std::string object = go ? go->transform()->Path() : std::string("?");
    Log::Error((file_.empty() ? std::string() : file_ + ": ") + "object '" + object +
               "': component '" + p.owner->TypeName() + "' field '" + p.field + "'" + p.trail +
               " (" + p.typeName + "): reference '" + p.path.Describe() +
               "' does not resolve: " + err);
}

// Works with or without an open scope or field: the parts of the location that are unknown are
// left out.
void ReportFieldValue(const std::string& problem) {
    const FieldReadContext* ctx = FieldReadContext::Current();
    const ReferenceScope* scope = ReferenceScope::Current();
    std::string where = scope && !scope->file().empty() ? scope->file() + ": " : std::string();
    if (ctx) {
        const GameObject* go = ctx->owner().gameObject();
        where += "object '" + (go ? go->transform()->Path() : std::string("?")) + "': component '" +
                 ctx->owner().TypeName() + "' field '" + ctx->field() + "'" + ctx->Trail() + " (" +
                 ctx->typeName() + "): ";
    }
    Log::Error(where + problem + kFieldKeptDefault);
}

}  // namespace eng
