#pragma once

#include <optional>

#include "engine/core/signal.hpp"
#include "game/foundation/singleton.hpp"
#include "game/player/skin_graphic_source.hpp"

// Changes the skin the player wears and tells the presentation when the shown graphic must
// change. While the player is respawning or dead a change of the shown graphic is held back: the
// graphic shown before stays `AppliedGraphicSkin` and `GraphicSkinChanged` follows when the
// respawn completes, and only when the worn skin then differs from the one still shown.
class SkinDresser : public Singleton<SkinDresser> {
  public:
    using SkinType = ISkinGraphicSource::SkinType;
    struct GraphicSkinChangedArgs {
        SkinType Skin;
    };

    eng::Signal<SkinType> SkinDressEvent;
    eng::Signal<SkinDresser&, const GraphicSkinChangedArgs&> GraphicSkinChanged;

    SkinType CurSkin() const;
    void SetCurSkin(SkinType type);
    SkinType AppliedGraphicSkin() const { return retainedGraphicSkin.value_or(CurSkin()); }
    bool ShouldDeferGraphicChange() const;

    // False, changing nothing, when the skin is not owned.
    bool TryDressSkin(SkinType type);
    void BeginRespawn() { isRespawning = true; }
    void CompleteRespawn();

  protected:
    void OnSingletonInitialize() override {}
    void OnSingletonDestroy() override {}

  private:
    void RaiseGraphicSkinChanged(SkinType type);

    std::optional<SkinType> retainedGraphicSkin;
    bool isRespawning = false;
};
