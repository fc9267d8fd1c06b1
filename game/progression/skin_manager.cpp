#include "game/progression/skin_manager.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/progression/skin_config.hpp"
#include "game/progression/skin_dresser.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

namespace {
using SkinNames = Tolmek::SaveSystem::Json::SaveEnumNames<modules::SkinType>;

bool IsSkinMember(modules::SkinType type) {
    return std::any_of(SkinNames::members.begin(), SkinNames::members.end(),
                       [type](const auto& m) { return m.first == type; });
}
}  // namespace

SkinManager::SkinManager() : SaveableModule(modules::SkinManagerSaveSchema()) {}

void SkinManager::Awake() {
    ISkinGraphicSource::SetCurrent(this);
}

void SkinManager::OnDestroy() {
    if (ISkinGraphicSource::Current() == this) ISkinGraphicSource::SetCurrent(nullptr);
    ManagerSingleton<SkinManager>::OnDestroy();
}

void SkinManager::InitializeSkinConfigs() {
    activeSkinSourceKey.reset();
    skinConfigs.clear();
    std::vector<SkinConfig*> found;
    gameObject()->GetComponentsInChildren(found, true);
    for (SkinConfig* config : found) {
        const SkinType type = config->Type();
        if (!IsSkinMember(type)) {
            eng::Log::Error("Skins: '" + config->GetName() + "' has an undefined skin type.");
            continue;
        }
        const auto [it, added] = skinConfigs.try_emplace(type, config);
        if (!added)
            eng::Log::Error("Skins: duplicate '" + SkinTypeName(type) + "' in '" +
                            it->second->GetName() + "' and '" + config->GetName() +
                            "'. The first config is kept.");
    }
}

void SkinManager::RefreshActiveSkin() {
    activeSkinSourceKey.reset();
    if (GetSkinConfig(curSkin)) activeSkinSourceKey = "Skin:" + SkinTypeName(curSkin);
}

void SkinManager::OnSaveLoaded(bool) {
    RefreshActiveSkin();
}

SkinConfig* SkinManager::GetSkinConfig(SkinType type) const {
    const auto it = skinConfigs.find(type);
    return it == skinConfigs.end() ? nullptr : it->second.Get();
}

bool SkinManager::IsSkinOwned(SkinType type) const {
    if (type == SkinType::Simple || type == SkinType::Home) return true;
    return std::any_of(skinBuyStates.begin(), skinBuyStates.end(),
                       [type](const auto& row) { return row.type == type && row.isBuyed; });
}

bool SkinManager::IsAvailable() const {
    return IsRegistered() && Instance() == this;
}

ISkinGraphicSource::SkinType SkinManager::AppliedGraphicSkin() const {
    SkinDresser* dresser = SkinDresser::Exists() ? SkinDresser::Instance() : nullptr;
    return dresser ? dresser->AppliedGraphicSkin() : curSkin;
}

bool SkinManager::GetSkinGraphic(SkinType type, SkinGraphicSetup& out) const {
    const SkinConfig* config = GetSkinConfig(type);
    if (!config) return false;
    out = config->GraphicSetup();
    return true;
}

void SkinManager::BeginRespawn() {
    if (SkinDresser* dresser = SkinDresser::Instance()) dresser->BeginRespawn();
}

void SkinManager::CompleteRespawn() {
    if (SkinDresser* dresser = SkinDresser::Instance()) dresser->CompleteRespawn();
}
