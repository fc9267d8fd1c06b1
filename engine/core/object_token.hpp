#pragma once

#include <memory>

namespace eng {

// Shared liveness flag of an engine object. References hold the token and read the object as
// null once `alive` is cleared, which happens when the object is destroyed.
struct ObjectToken {
    bool alive = true;
    // Set while the owner's routines may run (a component that is active in the hierarchy).
    bool routinesAllowed = true;
};
using ObjectTokenPtr = std::shared_ptr<ObjectToken>;

}  // namespace eng
