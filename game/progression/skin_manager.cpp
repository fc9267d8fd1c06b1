/*
 * Turns the saved skin choice into live effects in the game. InitializeSkinConfigs fills a map
 * from skin type to config component, OnSaveLoaded repairs the saved rows and then applies the
 * worn skin, and the graphic queries read the same map. Applying and removing are paired through
 * activeSkinSourceKey and activeBonuses, so a skin can be undone even after curSkin has changed.
 * The configs must be collected before RefreshActiveSkin, which otherwise finds nothing to apply.
 */
#include "game/progression/skin_manager.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/skin_bonuses.hpp"
#include "game/progression/skin_config.hpp"
#include "game/progression/skin_dresser.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

namespace {
using SkinNames = Tolmek::SaveSystem::Json::SaveEnumNames<modules::SkinType>;

constexpr const char* kSection = "skins";

// An enum read from a save or a component can hold a number that matches no member, so the value
// is looked up in the member list.
bool IsSkinMember(modules::SkinType type) {
    return std::any_of(SkinNames::members.begin(), SkinNames::members.end(),
                       [type](const auto& m) { return m.first == type; });
}
}  // namespace

SkinManager::SkinManager() : SaveableModule(modules::SkinManagerSaveSchema()) {}

void SkinManager::Awake() {
    // The callback captures this, so OnDestroy has to unregister it with the same section and
    // owner.
    StateDump::Register(
        kSection, [this] { return StateDumpSection(); }, this);
}

void SkinManager::OnDestroy() {
    StateDump::Unregister(kSection, this);
    RemoveActiveSkin();
    skinBonusApplier.Clear();
    ManagerSingleton<SkinManager>::OnDestroy();
}

void SkinManager::InitializeSkinConfigs() {
    // The old configs are about to be dropped, so the worn skin's effects go first. Nothing here
    // applies them again; that takes a later RefreshActiveSkin.
    RemoveActiveSkin();
    skinBonusApplier.Clear();
    skinConfigs.clear();
    std::vector<SkinConfig*> found;
    gameObject()->GetComponentsInChildren(found, true);
    for (SkinConfig* config : found) {
        const SkinType type = config->Type();
        if (!IsSkinMember(type)) {
            eng::Log::Error("Skins: '" + config->GetName() + "' has an undefined skin type.");
            continue;
        }
        // try_emplace leaves an existing entry alone, so on a duplicate `it` refers to the config
        // found earlier.
        const auto [it, added] = skinConfigs.try_emplace(type, config);
        if (!added)
            eng::Log::Error("Skins: duplicate '" + SkinTypeName(type) + "' in '" +
                            it->second->GetName() + "' and '" + config->GetName() +
                            "'. The first config is kept.");
    }
}

void SkinManager::RemoveActiveSkin() {
    // The key is set only while a skin is applied, so repeated calls do nothing.
    if (!activeSkinSourceKey) return;
    skinBonusApplier.Remove(*activeSkinSourceKey);
    GameplayEffectRegistry::Remove(*activeSkinSourceKey);
    activeSkinSourceKey.reset();
    for (const eng::Ref<SkinGameplayBonus>& bonus : activeBonuses)
        if (SkinGameplayBonus* b = bonus.Get()) b->Remove();
    activeBonuses.clear();
}

// Removing first keeps repeated calls from stacking effects. If the worn skin has no config, the
// previous skin's effects are still gone and the key stays empty.
void SkinManager::RefreshActiveSkin() {
    RemoveActiveSkin();
    const std::string key = "Skin:" + SkinTypeName(curSkin);
    const SkinConfig* config = GetSkinConfig(curSkin);
    if (!config) return;
    skinBonusApplier.Apply(key, config->Modifiers());
    GameplayEffectRegistry::Apply(key, &config->Effects());
    // Kept so that removal uses the key that was applied, not one rebuilt from a curSkin that may
    // have changed since.
    activeSkinSourceKey = key;
    for (SkinGameplayBonus* bonus : config->gameObject()->GetComponents<SkinGameplayBonus>()) {
        bonus->Apply();
        activeBonuses.emplace_back(bonus);
    }
}

void SkinManager::NormalizeSavedRows(bool success) {
    // After a failed load the rows are rebuilt from nothing, so only the two default skins are
    // owned and any other worn skin is replaced below.
    if (!success) skinBuyStates.clear();
    std::vector<modules::SkinBuyState> rows;
    for (const modules::SkinBuyState& row : skinBuyStates) {
        if (!IsSkinMember(row.type)) {
            eng::Log::Error("Skins: saved row of unknown skin type " +
                            std::to_string(static_cast<int>(row.type)) + " skipped.");
            continue;
        }
        // Two rows of one type, the first not bought and the second bought, become a single bought
        // row in the first one's place.
        auto it = std::find_if(rows.begin(), rows.end(),
                               [&row](const auto& r) { return r.type == row.type; });
        if (it == rows.end())
            rows.push_back(row);
        else
            it->isBuyed = it->isBuyed || row.isBuyed;
    }
    for (const auto& member : SkinNames::members) {
        const SkinType type = member.first;
        if (std::none_of(rows.begin(), rows.end(),
                         [type](const auto& r) { return r.type == type; }))
            rows.push_back({type, false});
    }
    for (modules::SkinBuyState& row : rows)
        if (row.type == SkinType::Simple || row.type == SkinType::Home) row.isBuyed = true;
    skinBuyStates = std::move(rows);
    // IsSkinOwned searches skinBuyStates, so the finished rows must be stored before this check.
    if (!IsSkinOwned(curSkin)) curSkin = SkinType::Simple;
    // std::clamp needs a lower bound no greater than the upper one, hence the std::max. With 3
    // required, a saved 7 becomes 3 and -2 becomes 0; a negative requirement gives 0.
    kingCatKills = std::clamp(kingCatKills, 0, std::max(0, requiredKingCatKills));
}

void SkinManager::OnSaveLoaded(bool success) {
    // Normalizing can change curSkin, so it has to come before the effects are applied.
    NormalizeSavedRows(success);
    RefreshActiveSkin();
}

eng::Json SkinManager::StateDumpSection() const {
    eng::Json owned = eng::Json::array();
    for (const modules::SkinBuyState& row : skinBuyStates)
        if (row.isBuyed) owned.push_back(SkinTypeName(row.type));
    eng::Json out = {{"rows", skinBuyStates.size()},
                     {"owned", std::move(owned)},
                     {"curSkin", SkinTypeName(curSkin)},
                     {"kingCatKills", kingCatKills},
                     {"activeSkinSourceKey", activeSkinSourceKey.value_or("")}};
    // Without a player manager these three keys are absent from the section.
    if (PlayerManager* pm = Managers::player()) {
        out["maxHealth"] = pm->CurMaxHealth();
        out["moveSpeedMultiplier"] = pm->MoveSpeedMultiplier();
        out["healthRegenMultiplier"] = pm->HealthRegenMultiplier().FinalValue();
    }
    eng::Json bonuses = eng::Json::array();
    for (const eng::Ref<SkinGameplayBonus>& bonus : activeBonuses)
        if (const SkinGameplayBonus* b = bonus.Get(); b && b->IsApplied())
            bonuses.push_back(b->TypeName());
    out["bonuses"] = std::move(bonuses);
    return out;
}

// Null means either that the type has no config or that its stored reference no longer yields one.
SkinConfig* SkinManager::GetSkinConfig(SkinType type) const {
    const auto it = skinConfigs.find(type);
    return it == skinConfigs.end() ? nullptr : it->second.Get();
}

bool SkinManager::IsSkinOwned(SkinType type) const {
    // The default skins need no row, so this holds even before a save is loaded.
    if (type == SkinType::Simple || type == SkinType::Home) return true;
    return std::any_of(skinBuyStates.begin(), skinBuyStates.end(),
                       [type](const auto& row) { return row.type == type && row.isBuyed; });
}

bool SkinManager::IsAvailable() const {
    // The comparison rules out an instance that is not the registered one.
    return IsRegistered() && Instance() == this;
}

// The skin being shown can differ from the worn one, so the dresser's answer comes first and
// curSkin is used only without a dresser.
ISkinGraphicSource::SkinType SkinManager::AppliedGraphicSkin() const {
    SkinDresser* dresser = SkinDresser::Exists() ? SkinDresser::Instance() : nullptr;
    return dresser ? dresser->AppliedGraphicSkin() : curSkin;
}

// `out` is written only when true is returned.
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
