#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/object.hpp"
#include "game/panels/external_panel.hpp"

class AIBrain;
class ActorHealthPanel;
namespace eng {
class GameObject;
}
namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

// The panel over a creature: above its navigation agent's top, the full card (name, level, health)
// for the player's priority target inside attack range, shown at full opacity, otherwise the short
// face (the kind's icon) while the creature is inside the world-icon range. Shown within
// `panelRange` (`housePanelRange` in a house location), and always while the creature fights and
// is inside the world-icon range; dimmed by UIManager's combat factor while the player fights and
// the creature does not. The texts follow the language.
class NpcPanel : public ExternalPanel {
  public:
    static constexpr const char* kNameKeySuffix = "AIName";

    // Authored.
    float panelRange = 105;
    float housePanelRange = 50;
    float panelOffsetFromNavAgentTop = 0.15f;
    ExternalPanelParameters houseCommonParameters;
    bool hasHouseCommonParameters = false;
    eng::Ref<eng::GameObject> fightInfo;
    eng::Ref<eng::GameObject> shortInfo;
    eng::Ref<eng::ui::Text> nameText;
    eng::Ref<eng::ui::Text> levelText;
    eng::Ref<eng::ui::Image> shortArchetypeIcon;

    AIBrain* Creature() const { return creature_.Get(); }
    static bool ShouldShowFightInfo(AIBrain* creature);
    // "full", "short" or "none": the face shown now.
    std::string Face() const override;
    eng::Json Describe() const override;
    // The localisation key of a creature kind's name ("squirrelAIName").
    static std::string NameKey(int aiType);

    void OnSpawn(Target* target) override;
    void OnDespawn() override;
    const ExternalPanelParameters& GetLocalCommonParameters(Target* target) override;
    eng::Vec3 GetTargetPosition(Target* target) override;
    eng::Vec3 GetWorldPositionOffset(Target* target) override;
    eng::Vec2 GetPanelCenterOffset(Target* target) override;
    bool CheckRemoteMode(Target* target) override;
    float GetSqrDistanceToCamera(Target* target) override;
    float GetGraphicRangeOfTarget(Target* target) override;
    float GetCustomAlphaMultiplier(Target* target) override;
    bool DefineTargetActiveState(Target* target) override;
    void EndOfFrameUpdate() override;

    void Update() override;

  private:
    // The health bars below the panel, inactive included, found on the first spawn.
    void CollectHealthPanels();
    bool healthCollected_ = false;
    void WriteTexts();
    void SelectFace();
    eng::Ref<AIBrain> creature_;
    std::vector<eng::Ref<ActorHealthPanel>> healthPanels_;
    eng::Connection languageChanged_;
};
