/*
 * Keeps one shared description per leaf type name, created on first request under a lock; callers
 * may hold the returned reference because map nodes stay in place.
 */
#include "game/save/json/save_value_traits.hpp"

#include <mutex>

namespace Tolmek::SaveSystem::Json::detail {

const SaveTypeInfo& MakeLeafInfo(std::string name) {
    static std::mutex mutex;
    static std::map<std::string, SaveTypeInfo, std::less<>> infos;  // nodes never move
    std::lock_guard lock(mutex);
    auto it = infos.find(name);
    if (it == infos.end()) {
        SaveTypeInfo info;
        info.name = name;
        it = infos.emplace(std::move(name), std::move(info)).first;
    }
    return it->second;
}

}  // namespace Tolmek::SaveSystem::Json::detail
