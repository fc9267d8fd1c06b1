#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/field_traits.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char_modifier_applier.hpp"
#include "game/player/skin_graphic_source.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

class SkinConfig;
class SkinGameplayBonus;

// Skins: their configurations (the SkinConfig components below the manager, one per skin type),
// the owned ones and the worn one (the saved module "SkinManager"). After a load there is one
// row per skin type (duplicate rows merged, owned when any of them was), the simple and house
// skins are owned, a worn skin that is not owned falls back to the simple one and the cat kills
// lie within 0..`requiredKingCatKills`. The worn skin's modifiers and gameplay effects are applied
// under the key "Skin:" + its name, together with the
// gameplay bonuses on its configuration object. It is the mice's source of skin graphics while it
// exists. A configuration of an undefined type or a second one for a type is logged and skipped.
// Registers the snapshot section "skins".
class SkinManager : public ManagerSingleton<SkinManager>,
                    public SaveableModule<Tolmek::SaveSystem::Modules::SkinManagerSaveData>,
                    public ISkinGraphicSource {
  public:
    SkinManager();

    void Awake() override;
    void OnDestroy() override;

    void InitializeSkinConfigs();
    void RefreshActiveSkin();
    void OnSaveLoaded(bool success) override;
    SkinConfig* GetSkinConfig(SkinType type) const;
    bool IsSkinOwned(SkinType type) const;
    int KingCatKills() const { return kingCatKills; }
    int RequiredKingCatKills() const { return requiredKingCatKills; }
    void AddKingCatKill() { ++kingCatKills; }
    eng::Json StateDumpSection() const;

    // Authored.
    int32_t requiredKingCatKills = 3;
    const std::optional<std::string>& ActiveSkinSourceKey() const { return activeSkinSourceKey; }

    // ISkinGraphicSource.
    bool IsAvailable() const override;
    SkinType AppliedGraphicSkin() const override;
    bool GetSkinGraphic(SkinType type, SkinGraphicSetup& out) const override;
    eng::Signal<SkinType>& GraphicSkinChanged() override { return graphicSkinChanged; }
    void BeginRespawn() override;
    void CompleteRespawn() override;

  private:
    void NormalizeSavedRows(bool success);
    void RemoveActiveSkin();

    std::map<SkinType, eng::Ref<SkinConfig>> skinConfigs;
    ModCharModifierApplier skinBonusApplier;
    std::optional<std::string> activeSkinSourceKey;
    std::vector<eng::Ref<SkinGameplayBonus>> activeBonuses;
    eng::Signal<SkinType> graphicSkinChanged;
};
