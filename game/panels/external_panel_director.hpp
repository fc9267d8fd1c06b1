#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/panels/external_panel_spawner.hpp"

// Pushes per-target sort data into its spawner every frame, forgetting destroyed targets first.
// Clearing a target's data resets it in the spawner at once.
class ExternalPanelDirector : public eng::Component {
  public:
    using Target = ExternalPanel::Target;

    // Authored.
    eng::Ref<ExternalPanelSpawner> _spawner;

    void SetSortData(Target* target, ExternalPanelSortData data);
    void ClearSortData(Target* target);
    size_t Count() const { return targetToSortData_.size(); }

    void LateUpdate() override;

  private:
    struct Entry {
        eng::Ref<Target> target;
        ExternalPanelSortData data;
    };
    std::unordered_map<uint64_t, Entry> targetToSortData_;
};
