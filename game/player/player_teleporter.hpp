#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/core/signal.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/contracts/scene_contracts.hpp"
#include "game/save/json/modules/saved_kinds.hpp"

class PlayerMove;
class SceneChangeTrigger;
class Teleport;

// The only way the player's location changes. Stepping into a location trigger changes it at
// once; inside a teleport's trigger the teleport command puts the player at the teleport's exit;
// inside a scene-change trigger the scene change moves the player between the forest (and its
// hole) and the cottage: the location flips to the cottage's hole lobby or to the open forest and
// the other scene is loaded through the scene transitions, which write the device save first.
// Only colliders on the layer "Teleport" count.
// Emits NearTeleportEvent (entering a teleport's trigger; null on leaving the near one),
// TeleportEvent (placed at an exit, before the location changes), InputTeleportCompleted (after a
// teleport the player asked for), ChangeLocationEvent (previous, current) on every in-scene
// change, also to the same location, ChangeSceneEvent (previous, new) before the other scene
// loads, and NearSceneChangeEvent on entering or leaving a scene-change trigger and after a scene
// change. A scene change asked while a scene transition runs is refused and changes nothing.
// On the desktop, `teleportButtonCode` and `sceneChangeButtonCode` press the hub's teleport and
// scene-change buttons while the matching trigger is near.
class PlayerTeleporter : public eng::Component {
  public:
    using LocationType = ::LocationType;
    using SeasonType = ::SeasonType;

    // The season and the gameplay scene names, from the season manager; without one loaded,
    // summer, "Forest" and "Cottage".
    using SceneNames = ::SceneNames;
    static SceneNames CurSceneNames();

    // Logged with "previous -> current" on every change of the player manager's location while
    // this teleporter lives.
    static constexpr const char* kLocationChangedText = "Location changed: ";

    // Authored.
    eng::KeyCode teleportButtonCode = eng::KeyCode::T;
    eng::KeyCode sceneChangeButtonCode = eng::KeyCode::C;

    void OnMessage(const std::string& name) override;
    void Init();
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    bool CanTeleport() const { return static_cast<bool>(nearTP); }
    bool TryTeleport();
    void Teleporting(Teleport* teleport);
    void ChangeLoc(LocationType next);
    bool CanChangeScene() const { return static_cast<bool>(nearSCTrigger); }
    bool TryChangeScene();
    void ChangeScene(const std::string& sceneName);

    Teleport* NearTeleport() const { return nearTP.Get(); }
    // The teleport the player last went through (null before the first), and the last in-scene
    // location change (previous, current), for the state snapshot.
    Teleport* LastTeleport() const { return lastTeleport_.Get(); }
    bool HasLocationChange() const { return hasLocationChange_; }
    std::pair<LocationType, LocationType> LastLocationChange() const { return lastLocationChange_; }
    LocationType CurLocation() const;
    int ForestMask() const;

    eng::Signal<Teleport*> NearTeleportEvent;
    eng::Signal<> TeleportEvent;
    eng::Signal<PlayerTeleporter&> InputTeleportCompleted;
    eng::Signal<LocationType, LocationType> ChangeLocationEvent;
    eng::Signal<LocationType, LocationType> ChangeSceneEvent;
    eng::Signal<> NearSceneChangeEvent;

  private:
    bool IsTeleportCollider(eng::Collider* other);

    eng::Ref<Teleport> nearTP;
    eng::Ref<SceneChangeTrigger> nearSCTrigger;
    eng::Ref<Teleport> lastTeleport_;
    std::pair<LocationType, LocationType> lastLocationChange_{};
    bool hasLocationChange_ = false;
    int teleportLayer = -1;
    PlayerMove* playerMove = nullptr;
    eng::Connection locationLog_;
    static inline std::function<SceneNames()> sceneNames_;
};
