/*
 * Shares avatars by name: the first request creates one, and a static map keeps it for later
 * requests.
 */
#include "engine/anim/avatar.hpp"

#include <map>

namespace eng {

std::shared_ptr<const Avatar> Avatar::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    static std::map<std::string, std::shared_ptr<const Avatar>> avatars;
    auto& slot = avatars[name];
    if (!slot) slot = std::make_shared<Avatar>(name);
    return slot;
}

}  // namespace eng
