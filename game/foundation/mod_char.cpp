#include "game/foundation/mod_char.hpp"

#include "engine/core/log.hpp"
#include "game/foundation/managers.hpp"

namespace {
std::map<std::string, ModChar*>& Table() {
    static std::map<std::string, ModChar*> t;
    return t;
}
}  // namespace

void ModCharRegistry::Initialize(const std::vector<ManagerBase*>& owners) {
    Table().clear();
    for (ManagerBase* owner : owners) {
        std::vector<std::pair<std::string, ModChar*>> chars;
        owner->CollectModChars(chars);
        for (auto& [id, mc] : chars) {
            if (!Table().emplace(id, mc).second)
                eng::Log::Error("ModCharRegistry: duplicate characteristic id '" + id + "'.");
        }
    }
}

void ModCharRegistry::Clear() {
    Table().clear();
}

ModChar* ModCharRegistry::Find(const std::string& id) {
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second;
}

const std::map<std::string, ModChar*>& ModCharRegistry::All() {
    return Table();
}
