/*
 * Covers what a component derives from its game object: name, transform, active state and
 * routines. Without a game object it reports a null transform and an empty name, and refuses to
 * start routines. Enable changes are passed to the World, and routines are started under the
 * component's token, by which StopAllRoutines later finds them.
 */
#include "engine/scene/component.hpp"

#include <typeinfo>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/core/type_name.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/world.hpp"

namespace eng {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::GetName() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->GetName() : empty;
}

void Component::SetTypeNameOverride(const std::string& n) {
    // Registered names live for the whole run; each is stored once.
    static std::unordered_set<std::string> names;
    // Elements of an unordered_set keep their address when it rehashes, so the pointer stays valid
    // as more names are added.
    typeName_ = &*names.insert(n).first;
}

std::string Component::TypeName() const {
    if (typeName_) return *typeName_;
    return ShortTypeName(typeid(*this));
}

std::string Component::ToString() const {
    return GetName() + " (" + TypeName() + ")";
}

bool Component::ListensToTriggerStay() const {
    return (callbacks_ & detail::kCbTriggerStay) != 0;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && alive_;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value || isTransform_) return;
    enabled_ = value;
    // Runs even for an inactive or not yet awoken component, whereas the enable and disable calls
    // below need both an active object and a finished Awake.
    if (gameObject_) World::Get().RefreshReady(this);
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (value) {
        World::Get().CallEnable(this);
    } else {
        World::Get().CallDisable(this);
    }
}

RoutineHandle Component::StartRoutine(Task<void> task) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '" + GetName() +
                   "' is inactive.");
        return {};
    }
    return Routines::Start(std::move(task), Token(), &typeid(*this));
}

void Component::StopAllRoutines() {
    Routines::StopAllOwnedBy(token_.get());
}

}  // namespace eng
