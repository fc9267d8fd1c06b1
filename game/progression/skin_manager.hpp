#pragma once

#include <map>
#include <optional>
#include <string>

#include "game/foundation/managers.hpp"
#include "game/player/skin_graphic_source.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

class SkinConfig;

// Skins: their configurations (the SkinConfig components below the manager, one per skin type),
// the owned ones and the worn one (the saved module "SkinManager", kept as loaded); the simple
// and house skins are always owned. It is the mice's source of skin graphics while it exists. A
// configuration of an undefined type or a second one for a type is logged and skipped.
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
    const std::optional<std::string>& ActiveSkinSourceKey() const { return activeSkinSourceKey; }

    // ISkinGraphicSource.
    bool IsAvailable() const override;
    SkinType AppliedGraphicSkin() const override;
    bool GetSkinGraphic(SkinType type, SkinGraphicSetup& out) const override;
    eng::Signal<SkinType>& GraphicSkinChanged() override { return graphicSkinChanged; }
    void BeginRespawn() override;
    void CompleteRespawn() override;

  private:
    std::map<SkinType, eng::Ref<SkinConfig>> skinConfigs;
    std::optional<std::string> activeSkinSourceKey;
    eng::Signal<SkinType> graphicSkinChanged;
};
