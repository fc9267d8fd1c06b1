/*
 * Switches the worn skin, kept in SkinManager's curSkin, and decides when the visible graphic
 * follows. TryDressSkin changes the worn skin at once; if the player is dead or respawning, the
 * old graphic stays in retainedGraphicSkin until CompleteRespawn settles it.
 */
#include "game/progression/skin_dresser.hpp"

#include "game/player/player_manager.hpp"
#include "game/progression/skin_manager.hpp"

SkinDresser::SkinType SkinDresser::CurSkin() const {
    return SkinManager::IsRegistered() ? SkinManager::Instance()->curSkin : SkinType::Simple;
}

void SkinDresser::SetCurSkin(SkinType type) {
    if (SkinManager::IsRegistered()) SkinManager::Instance()->curSkin = type;
}

bool SkinDresser::ShouldDeferGraphicChange() const {
    if (isRespawning) return true;
    if (!PlayerManager::IsRegistered()) return false;
    const PlayerManager* pm = PlayerManager::Instance();
    return pm->playerGO && pm->IsDead();
}

bool SkinDresser::TryDressSkin(SkinType type) {
    if (!SkinManager::IsRegistered() || !SkinManager::Instance()->IsSkinOwned(type)) return false;
    // Must be read before SetCurSkin. If A is shown and the dead player picks B and then C, the
    // retained graphic stays A.
    const SkinType shown = AppliedGraphicSkin();
    retainedGraphicSkin = shown;
    SetCurSkin(type);
    SkinManager::Instance()->RefreshActiveSkin();
    if (!ShouldDeferGraphicChange()) {
        retainedGraphicSkin.reset();
        RaiseGraphicSkinChanged(type);
    }
    // Sent even when the change of graphic is held back.
    SkinDressEvent.Emit(type);
    return true;
}

void SkinDresser::CompleteRespawn() {
    isRespawning = false;
    if (!retainedGraphicSkin) return;
    const SkinType shown = *retainedGraphicSkin;
    retainedGraphicSkin.reset();
    // Changing from A to B and back to A while dead raises nothing.
    if (shown != CurSkin()) RaiseGraphicSkinChanged(CurSkin());
}

void SkinDresser::RaiseGraphicSkinChanged(SkinType type) {
    GraphicSkinChanged.Emit(*this, GraphicSkinChangedArgs{type});
    if (SkinManager::IsRegistered()) SkinManager::Instance()->GraphicSkinChanged().Emit(type);
}
