#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/window.hpp"

class ExternalPanelSpawner;
class HoleEnterPanel;
class PlayerTeleporter;
class Teleport;
namespace eng {
class GameObject;
}

// Keeps at most one hole-entrance panel: over the active entrance nearest to the player while
// the player is outdoors (in the forest or the house) and not standing in an entrance,
// recalculated when the player spawns, enters or leaves a teleport, changes location, after a
// scene change and every `recalcInterval` seconds of game time. The entrances are the teleports
// tagged "HoleEnter" below the scene's objects tagged "Hole" (inactive included); a scene
// without them shows none.
class HoleEnterPanelsSource : public eng::Component, public IInitializableUI {
  public:
    static constexpr const char* kHoleTag = "Hole";
    static constexpr const char* kHoleEnterTag = "HoleEnter";

    // Authored.
    eng::Ref<eng::GameObject> holeEnterPanelTemplate;
    eng::Ref<ExternalPanelSpawner> spawner;
    float recalcInterval = 2;

    void OnInitializeUI() override;
    void Update() override;
    void OnDestroy() override;

    const std::vector<Teleport*>& HoleEnters() const { return holeEnters_; }
    Teleport* RegisteredHoleEnter() const { return registered_.Get(); }
    bool IsShowingAllowed() const;
    void FindHoleEnters();
    void Recalculate();

  private:
    void BindPlayer(eng::GameObject* player);
    void OnNearTeleport(Teleport* teleport);
    void OnSceneChangeCompleted();
    void Synchronize(Teleport* entrance);
    HoleEnterPanel* Template() const;

    eng::Ref<PlayerTeleporter> teleporter_;
    std::vector<Teleport*> holeEnters_;
    std::vector<eng::Ref<Teleport>> holeEnterRefs_;
    eng::Ref<Teleport> nearHoleEnter_;
    eng::Ref<Teleport> registered_;
    eng::Ref<Teleport> curNearest_;
    float recalcCooldown_ = 0;
    bool initialized_ = false;
    eng::ConnectionList connections_;
    eng::ConnectionList teleporterConnections_;
};
