/*
 * Registers one manager for each id under a given object, and undoes everything if one fails.
 * ResolveManagers walks the ids in enum order; TryRegisterManager finds the component and has it
 * fill its own static slot. Success passes the collected managers to ModCharRegistry and keeps the
 * object across scene loads. The slots belong to template classes, so they are emptied through
 * function pointers that the managers' constructors store by id.
 */
#include "game/foundation/managers.hpp"

#include <array>

#include "engine/core/log.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/scene.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/mod_char.hpp"

namespace {

constexpr size_t kCount = static_cast<size_t>(ManagerId::Count);

// Indexed by the numeric id, so the order must follow the enum: Family is 4 and reads
// "FamilyManager".
constexpr std::array<const char*, kCount> kNames = {
    "SaveManager",    "PlayerManager", "ItemsManager",    "HolesManager", "FamilyManager",
    "SeasonManager",  "QuestManager",  "SettingsManager", "AdManager",    "SkinManager",
    "ServiceManager", "NpcManager",    "DebugManager",    "CheatManager", "UIManager"};

std::array<Managers::ClearFn, kCount>& ClearFns() {
    static std::array<Managers::ClearFn, kCount> fns{};
    return fns;
}

}  // namespace

const char* ManagerTypeName(ManagerId id) {
    size_t i = static_cast<size_t>(id);
    return i < kCount ? kNames[i] : "?";
}

void LogManagerNotRegistered(const char* typeName) {
    eng::Log::Error(std::string(typeName) +
                    " is not registered. Access is allowed only after Managers.ResolveManagers.");
}

// The constant false lets TryRegisterInstance log and fail in one return statement.
bool LogManagerRegistrationError(const char* typeName, bool isNull) {
    if (isNull) {
        eng::Log::Error(std::string(typeName) + " registration failed because manager is null.");
    } else {
        eng::Log::Error(std::string("Multiple registered instances of ") + typeName + ".");
    }
    return false;
}

void Managers::SetClearFunction(ManagerId id, ClearFn fn) {
    size_t i = static_cast<size_t>(id);
    if (i < kCount) ClearFns()[i] = fn;
}

void Managers::ResolveManagers(eng::GameObject* m) {
    if (isInitialized_) return;
    gameObject_ = m;
    isShuttingDown_ = false;
    std::vector<ManagerBase*> owners;
    bool all = true;
    // The call stands left of the &&, so a failure does not skip the remaining ids and one run
    // logs every problem.
    for (size_t i = 0; i < kCount; ++i)
        all = TryRegisterManager(static_cast<ManagerId>(i), m, owners) && all;
    if (all) {
        ModCharRegistry::Initialize(owners);
        isInitialized_ = true;
        eng::DontDestroyOnLoad(m);
        return;
    }
    // Also empties slots filled before the failure; isInitialized_ stays false, so a later call
    // can try again.
    ClearRegistrations();
}

bool Managers::TryRegisterManager(ManagerId id, eng::GameObject* m,
                                  std::vector<ManagerBase*>& owners) {
    const std::string name = ManagerTypeName(id);
    std::vector<ManagerBase*> found;
    // With a null object nothing is found, and each id is reported as not found under "null".
    if (m) {
        for (ManagerBase* c : m->GetComponentsInChildren<ManagerBase>(true))
            if (c->managerId() == id) found.push_back(c);
    }
    const std::string where = m ? m->GetName() : std::string("null");
    if (found.empty()) {
        eng::Log::Error(name + " is not found under " + where + ".");
        return false;
    }
    if (found.size() > 1) {
        eng::Log::Error("Multiple instances of " + name + " were found under " + where + ".");
        return false;
    }
    if (!found[0]->TryRegisterSelf()) return false;
    owners.push_back(found[0]);
    return true;
}

void Managers::ClearRegistrations() {
    GameplayEffectRegistry::Clear();
    ModCharRegistry::Clear();
    // An entry is null until the first instance of its type has been constructed.
    for (auto fn : ClearFns())
        if (fn) fn();
    ResetState();
}

// Resets only the registry's own fields, including a shutdown begun earlier; the manager slots are
// left as they are.
void Managers::ResetState() {
    gameObject_.Reset();
    isInitialized_ = false;
    isShuttingDown_ = false;
}

void ApplicationQuittingChecker::Initialize() {
    // ConnectForever must run once. ResetForTests leaves initialized_ set, so calling this again
    // adds no second handler.
    if (initialized_) return;
    initialized_ = true;
    eng::Application::quitting().ConnectForever([] { isQuitting_ = true; });
}
