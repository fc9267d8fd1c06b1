/*
 * Holds the table of behaviour types and builds instances from authored data: Create finds the
 * type, calls its factory, then assigns each field through the reader stored at registration.
 */
#include "engine/anim/state_machine_behaviour.hpp"

namespace eng {

// Built on first use, so registrations made during static initialisation find it ready.
StateBehaviourRegistry& StateBehaviourRegistry::Get() {
    static StateBehaviourRegistry r;
    return r;
}

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Create(const std::string& type,
                                                                      const Json& fields,
                                                                      std::string& error) const {
    auto it = types_.find(type);
    if (it == types_.end()) {
        error = "unknown behaviour type '" + type + "'";
        return nullptr;
    }
    auto b = it->second.make();
    b->typeName_ = type;
    // Anything but an object, such as null, leaves the fields at their defaults.
    if (!fields.is_object()) return b;
    for (auto& [name, value] : fields.items()) {
        auto f = it->second.fields.find(name);
        if (f == it->second.fields.end()) {
            error = "behaviour '" + type + "' has no field '" + name + "'";
            return nullptr;
        }
        std::string why;
        if (!f->second(*b, value, why)) {
            error = "behaviour '" + type + "' field '" + name + "': " + why;
            return nullptr;
        }
    }
    return b;
}

}  // namespace eng
