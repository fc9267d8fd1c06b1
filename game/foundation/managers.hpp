#pragma once

#include <string>
#include <vector>

#include "engine/scene/game_object.hpp"

class SaveManager;
class PlayerManager;
class ItemsManager;
class HolesManager;
class FamilyManager;
class SeasonManager;
class QuestManager;
class SettingsManager;
class AdManager;
class SkinManager;
class ServiceManager;
class NpcManager;
class DebugManager;
class CheatManager;
class UIManager;

// The fifteen registered managers, in registration order.
enum class ManagerId {
    Save,
    Player,
    Items,
    Holes,
    Family,
    Season,
    Quest,
    Settings,
    Ad,
    Skin,
    Service,
    Npc,
    Debug,
    Cheat,
    UI,
    Count
};

template <class T>
struct ManagerTraits;
#define BRAMBLETON_MANAGER_TRAITS(Type, Id)            \
    template <>                                        \
    struct ManagerTraits<Type> {                       \
        static constexpr ManagerId id = ManagerId::Id; \
        static constexpr const char* name = #Type;     \
    };
BRAMBLETON_MANAGER_TRAITS(SaveManager, Save)
BRAMBLETON_MANAGER_TRAITS(PlayerManager, Player)
BRAMBLETON_MANAGER_TRAITS(ItemsManager, Items)
BRAMBLETON_MANAGER_TRAITS(HolesManager, Holes)
BRAMBLETON_MANAGER_TRAITS(FamilyManager, Family)
BRAMBLETON_MANAGER_TRAITS(SeasonManager, Season)
BRAMBLETON_MANAGER_TRAITS(QuestManager, Quest)
BRAMBLETON_MANAGER_TRAITS(SettingsManager, Settings)
BRAMBLETON_MANAGER_TRAITS(AdManager, Ad)
BRAMBLETON_MANAGER_TRAITS(SkinManager, Skin)
BRAMBLETON_MANAGER_TRAITS(ServiceManager, Service)
BRAMBLETON_MANAGER_TRAITS(NpcManager, Npc)
BRAMBLETON_MANAGER_TRAITS(DebugManager, Debug)
BRAMBLETON_MANAGER_TRAITS(CheatManager, Cheat)
BRAMBLETON_MANAGER_TRAITS(UIManager, UI)
#undef BRAMBLETON_MANAGER_TRAITS

const char* ManagerTypeName(ManagerId id);

class ModChar;

// Base of every registered manager, so the registry can find managers by id without knowing
// their concrete types.
class ManagerBase : public eng::Component {
  public:
    ManagerId managerId() const { return managerId_; }
    // The characteristics this manager holds, each with the name of the field that holds it.
    virtual void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& /*out*/) {}

  protected:
    explicit ManagerBase(ManagerId id) : managerId_(id) {}
    friend class Managers;
    virtual bool TryRegisterSelf() = 0;

  private:
    ManagerId managerId_;
};

// Registry of the fifteen managers. All or nothing, once per process: each manager must be found
// exactly once under the managers object.
class Managers {
  public:
    static eng::GameObject* gameObject() { return gameObject_.Get(); }
    static bool IsInitialized() { return isInitialized_; }
    static bool IsShuttingDown() { return isShuttingDown_; }

    static void ResolveManagers(eng::GameObject* managersObject);
    static bool TryRegisterManager(ManagerId id, eng::GameObject* managersObject,
                                   std::vector<ManagerBase*>& owners);
    static void ClearRegistrations();
    static void ResetState();
    static void BeginShutdown() { isShuttingDown_ = true; }

    static SaveManager* save();
    static PlayerManager* player();
    static ItemsManager* items();
    static HolesManager* holes();
    static FamilyManager* family();
    static SeasonManager* season();
    static QuestManager* quest();
    static SettingsManager* settings();
    static AdManager* ad();
    static SkinManager* skin();
    static ServiceManager* service();
    static NpcManager* npc();
    static DebugManager* debug();
    static CheatManager* cheat();

    // Each manager type's slot-clearing function, filled when the type's first instance exists.
    using ClearFn = void (*)();
    static void SetClearFunction(ManagerId id, ClearFn fn);

  private:
    static inline eng::Ref<eng::GameObject> gameObject_;
    static inline bool isInitialized_ = false;
    static inline bool isShuttingDown_ = false;
};

// Logs "<Type> is not registered. Access is allowed only after Managers.ResolveManagers.".
void LogManagerNotRegistered(const char* typeName);

// Base of each registered manager T; holds the registered instance of T.
template <class T>
class ManagerSingleton : public ManagerBase {
  public:
    // During shutdown the last registered instance is returned without an error while it still
    // exists; a destroyed one reads as null rather than as a dangling pointer.
    static T* Instance() {
        if (IsRegistered()) return instance_;
        if (Managers::IsShuttingDown()) return nullptr;
        LogManagerNotRegistered(ManagerTraits<T>::name);
        return nullptr;
    }
    static bool IsRegistered() { return instance_ != nullptr && token_ && token_->alive; }
    static void ClearRegistration() {
        instance_ = nullptr;
        token_.reset();
    }

  protected:
    ManagerSingleton() : ManagerBase(ManagerTraits<T>::id) {
        Managers::SetClearFunction(ManagerTraits<T>::id, &ManagerSingleton<T>::ClearRegistration);
    }
    // Teardown: empties the slot when it holds this very object, unless the registry is
    // shutting down. Overrides call this after their own teardown.
    void OnDestroy() override {
        if (!Managers::IsShuttingDown() && instance_ == static_cast<T*>(this)) ClearRegistration();
    }
    bool TryRegisterSelf() override { return TryRegisterInstance(static_cast<T*>(this)); }

  public:
    static bool TryRegisterInstance(T* m);

  private:
    static inline T* instance_ = nullptr;
    static inline eng::ObjectTokenPtr token_;
};

bool LogManagerRegistrationError(const char* typeName, bool isNull);

template <class T>
bool ManagerSingleton<T>::TryRegisterInstance(T* m) {
    if (!m) return LogManagerRegistrationError(ManagerTraits<T>::name, true);
    if (IsRegistered() && instance_ != m)
        return LogManagerRegistrationError(ManagerTraits<T>::name, false);
    instance_ = m;
    token_ = m->Token();
    return true;
}

// Set once when the application starts quitting; teardown code reads it to skip bookkeeping.
class ApplicationQuittingChecker {
  public:
    static void Initialize();
    static bool IsQuitting() { return isQuitting_; }
    static void ResetForTests() { isQuitting_ = false; }

  private:
    static inline bool isQuitting_ = false;
    static inline bool initialized_ = false;
};

inline SaveManager* Managers::save() {
    return ManagerSingleton<SaveManager>::Instance();
}
inline PlayerManager* Managers::player() {
    return ManagerSingleton<PlayerManager>::Instance();
}
inline ItemsManager* Managers::items() {
    return ManagerSingleton<ItemsManager>::Instance();
}
inline HolesManager* Managers::holes() {
    return ManagerSingleton<HolesManager>::Instance();
}
inline FamilyManager* Managers::family() {
    return ManagerSingleton<FamilyManager>::Instance();
}
inline SeasonManager* Managers::season() {
    return ManagerSingleton<SeasonManager>::Instance();
}
inline QuestManager* Managers::quest() {
    return ManagerSingleton<QuestManager>::Instance();
}
inline SettingsManager* Managers::settings() {
    return ManagerSingleton<SettingsManager>::Instance();
}
inline AdManager* Managers::ad() {
    return ManagerSingleton<AdManager>::Instance();
}
inline SkinManager* Managers::skin() {
    return ManagerSingleton<SkinManager>::Instance();
}
inline ServiceManager* Managers::service() {
    return ManagerSingleton<ServiceManager>::Instance();
}
inline NpcManager* Managers::npc() {
    return ManagerSingleton<NpcManager>::Instance();
}
inline DebugManager* Managers::debug() {
    return ManagerSingleton<DebugManager>::Instance();
}
inline CheatManager* Managers::cheat() {
    return ManagerSingleton<CheatManager>::Instance();
}
