#pragma once

#include <limits>
#include <map>

#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/panels/external_panel.hpp"
#include "game/panels/external_panel_spawner.hpp"

// A world object a test hangs panels over: visible within `range` of the camera.
class Probe : public eng::Component {
  public:
    float range = 50;
    int checks = 0;
};

// The smallest panel kind: over a Probe, at its position, shown within its range.
class ProbePanel : public ExternalPanel {
  public:
    int spawns = 0, despawns = 0;
    eng::Vec3 offset{};
    void OnSpawn(Target*) override { ++spawns; }
    void OnDespawn() override { ++despawns; }
    eng::Vec3 GetTargetPosition(Target* t) override { return t->transform()->position(); }
    eng::Vec3 GetWorldPositionOffset(Target*) override { return offset; }
    float GetSqrDistanceToCamera(Target* t) override {
        eng::render::Camera* cam = Camera();
        if (!cam || !t) return std::numeric_limits<float>::max();
        return (t->transform()->position() - cam->transform()->position()).SqrLength();
    }
    float GetGraphicRangeOfTarget(Target* t) override {
        auto* p = dynamic_cast<Probe*>(t);
        return p ? p->range : 0;
    }
    bool DefineTargetActiveState(Target* t) override {
        if (auto* p = dynamic_cast<Probe*>(t); p && !IsSetuped()) ++p->checks;
        return ExternalPanel::DefineTargetActiveState(t);
    }
};

// The panels' screen (1280 x 720, no ray results yet) and a main camera at the origin looking
// along +z.
inline eng::render::Camera* PanelStage() {
    ExternalPanel::ClearGlobalCaches();
    eng::ui::UiSystem::SetScreenSize({1280, 720});
    eng::GameObject* cam = eng::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    return cam->AddComponent<eng::render::Camera>();
}

// A copy of a code-made probe template: same parameters, a fresh object under `parent`.
inline ExternalPanel* CopyProbePanel(ExternalPanel& templ, eng::Transform* parent) {
    eng::GameObject* go = eng::GameObject::Create("ProbePanel");
    go->SetActive(false);
    go->transform()->SetParent(parent, false);
    auto* p = go->AddComponent<ProbePanel>();
    p->_commonParameters = templ._commonParameters;
    return p;
}
