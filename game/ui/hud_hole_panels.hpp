#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/ui/window.hpp"

namespace eng::ui {
class Text;
class Button;
}  // namespace eng::ui
namespace Tolmek::UI {
class Bar;
}
class ConstructionSite;
class RepairSite;
class StorageHeap;
class IStorage;

// A hole information panel: counted in HoleInfoPanelsState while its object is enabled.
class HoleInfoPanel : public eng::Component, public IInitializableUI {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// The nest panel of a bedroom: "Nest II" (the level as a Roman numeral), the durability bar and
// the build, repair and upgrade buttons, shown while the player stands at the nest's site. A nest
// can be repaired once worn to `repairDurabilityThresholdPerc` or below, or at any wear during its
// own repair quest; it cannot be upgraded at durability 0.
class NestPanel : public HoleInfoPanel {
  public:
    static constexpr const char* kTitleKey = "nestDurabilityTxt";
    static constexpr const char* kNotBuiltKey = "nestNotBuiltTxt";

    eng::Ref<eng::ui::Text> nestTitleText;
    eng::Ref<eng::ui::Text> notExistText;
    eng::Ref<eng::GameObject> notBuildedPanel;
    eng::Ref<Tolmek::UI::Bar> durabilityBar;
    eng::Ref<eng::ui::Button> buildButton, repairButton, upgradeButton;
    std::string buildButtonSprite;
    float repairDurabilityThresholdPerc = 25;

    void OnInitializeUI() override;
    void Refresh(ConstructionSite* cs, RepairSite* rs);
    void Build();
    void Repair();
    void Upgrade();
    bool CanRepair();
    // "I", "II", "III", else decimal digits.
    static std::string RomanLevel(int level);

  private:
    void Bind(eng::GameObject* player);
    void RefreshState();
    int CurUpgrade() const;
    eng::Ref<ConstructionSite> nearNestConstructionSite;
    eng::Ref<RepairSite> nearNestRepairSite;
    eng::Connection durability_;
    eng::ConnectionList lasting_, player_;
    bool spriteKept_ = false;
};

// The storage room's food panel: "cur\max" of the side the player is on, shown while the player
// is in a storage room (`storageMask`).
class StorageFoodPanel : public HoleInfoPanel {
  public:
    eng::Ref<eng::ui::Text> counterText;
    int storageMask = 68;

    void OnInitializeUI() override;
    static std::string FoodText();

  private:
    void Bind(eng::GameObject* player);
    void UpdateState();
    void WriteText();
    void OnNearStorage(IStorage* storage);
    eng::Ref<eng::Component> curStorage;
    std::vector<StorageHeap*> heaps;
    eng::ConnectionList lasting_, player_, heaps_;
};
