/*
 * Gives objects their ids and keeps the token that references read in step with the object's own
 * flags. Destruction requests for live objects are passed to the World.
 */
#include "engine/scene/object.hpp"

#include <atomic>

#include "engine/scene/world.hpp"

namespace eng {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++) {}

Object::~Object() {
    // References share ownership of the token, so it can outlive the object and must read dead
    // from here on.
    if (token_) token_->alive = false;
}

const ObjectTokenPtr& Object::Token() const {
    if (!token_) {
        token_ = std::make_shared<ObjectToken>();
        // Copies the present flags, so a token first asked for after MarkDestroyed is already
        // dead.
        token_->alive = alive_;
        token_->routinesAllowed = routinesAllowed_;
    }
    return token_;
}

void Object::MarkDestroyed() {
    alive_ = false;
    if (token_) token_->alive = false;
}

void Object::SetRoutinesAllowed(bool allowed) {
    routinesAllowed_ = allowed;
    if (token_) token_->routinesAllowed = allowed;
}

std::string Object::ToString() const {
    return name_;
}

void Object::Destroy(Object* obj, float delaySeconds) {
    if (!obj || !obj->alive_) return;
    World::Get().RequestDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || !obj->alive_) return;
    World::Get().DestroyNow(obj);
}

}  // namespace eng
