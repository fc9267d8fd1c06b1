#include "engine/scene/object.hpp"

#include <atomic>

#include "engine/scene/world.hpp"

namespace eng {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), token_(std::make_shared<ObjectToken>()) {}

Object::~Object() {
    token_->alive = false;
}

std::string Object::ToString() const {
    return name_;
}

void Object::Destroy(Object* obj, float delaySeconds) {
    if (!obj || !obj->token_->alive) return;
    World::Get().RequestDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || !obj->token_->alive) return;
    World::Get().DestroyNow(obj);
}

}  // namespace eng
