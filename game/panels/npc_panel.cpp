/*
 * Drives the panel over a creature, which has a full and a short face. OnSpawn stores the
 * creature, hands its damage taker to the health panels, fills in icon and texts, and picks a
 * face; Update keeps that choice current through SelectFace. ShouldShowFightInfo is the shared
 * test for the full face, used for the face, the active state and the description alike. OnDespawn
 * hides both faces, releases the health panels and disconnects from the language setting.
 * Distance, range and opacity queries rest on the PanelWorld helpers.
 */
#include "game/panels/npc_panel.hpp"

#include <algorithm>
#include <cctype>

#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/creature_types.hpp"
#include "game/creatures/npc_damage_taker.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/foundation/locale.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/utils/camera_utils.hpp"
#include "game/panels/actor_health_panel.hpp"
#include "game/panels/panel_world.hpp"
#include "game/player/player_target_detector.hpp"
#include "game/ui/ui_manager.hpp"

namespace {
AIBrain* AsCreature(ExternalPanel::Target* t) {
    return dynamic_cast<AIBrain*>(t);
}
void SetActive(eng::GameObject* go, bool v) {
    if (go && go->activeSelf() != v) go->SetActive(v);
}
bool IsActive(const eng::Ref<eng::GameObject>& go) {
    return go && go->activeSelf();
}
}  // namespace

void NpcPanel::CollectHealthPanels() {
    // The flag is set even when nothing is found, so the hierarchy is searched just once per
    // panel; health panels added later are not picked up.
    if (healthCollected_) return;
    healthCollected_ = true;
    for (ActorHealthPanel* h : gameObject()->GetComponentsInChildren<ActorHealthPanel>(true))
        healthPanels_.emplace_back(h);
}

std::string NpcPanel::NameKey(int aiType) {
    std::string name = AITypeName(static_cast<AIType>(aiType));
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name + kNameKeySuffix;
}

bool NpcPanel::ShouldShowFightInfo(AIBrain* creature) {
    if (!creature || !PlayerComponentCache::HasPlayer()) return false;
    auto* detector = PlayerComponentCache::Get<PlayerTargetDetector>();
    // Both conditions are required: a priority target outside attack range keeps the short face,
    // and so does a creature in range that is not the priority target.
    if (!detector || detector->PriorityTarget() != creature) return false;
    const auto& inRange = detector->AttackRangeTargets();
    return std::find(inRange.begin(), inRange.end(), creature) != inRange.end();
}

std::string NpcPanel::Face() const {
    // The face is read back from the active objects, so it reports what is displayed rather than
    // what was last decided.
    if (IsActive(fightInfo)) return "full";
    if (IsActive(shortInfo)) return "short";
    return "none";
}

eng::Json NpcPanel::Describe() const {
    AIBrain* c = creature_.Get();
    return eng::Json{{"name", nameText ? nameText->text : std::string()},
                     {"level", levelText ? levelText->text : std::string()},
                     {"icon", shortArchetypeIcon ? shortArchetypeIcon->sprite : std::string()},
                     {"inCombat", c && c->IsInCombat()},
                     {"fightInfo", ShouldShowFightInfo(c)}};
}

void NpcPanel::OnSpawn(Target* target) {
    AIBrain* c = AsCreature(target);
    // Stored first, because WriteTexts and SelectFace below read the creature from here.
    creature_ = c;
    CollectHealthPanels();
    for (auto& h : healthPanels_)
        if (h && c) h->Spawn(c->DamageTaker());
    languageChanged_ =
        LanguageSetting::Instance().ChangeLanguageEvent.Connect([this] { WriteTexts(); });
    if (shortArchetypeIcon && c) {
        UIManager* ui = PanelWorld::Ui();
        const UIManager::NpcUiInfo* info = ui ? ui->FindNpcUiInfo(c->Id()) : nullptr;
        if (info) shortArchetypeIcon->sprite = info->sprite;
    }
    WriteTexts();
    SelectFace();
    // SelectFace returns early without a camera or while the target is inactive, so both faces are
    // also set here directly; a reused panel then starts with the right one.
    const bool fight = ShouldShowFightInfo(c);
    SetActive(fightInfo.Get(), fight);
    SetActive(shortInfo.Get(), !fight && c && PanelWorld::IsWorldIconInRange(GetTargetPosition(c)));
    SetPosition(CalculatePosition(target));
}

void NpcPanel::OnDespawn() {
    SetActive(fightInfo.Get(), false);
    SetActive(shortInfo.Get(), false);
    // Each health panel spawned for the creature is released before the creature reference is
    // dropped.
    for (auto& h : healthPanels_)
        if (h) h->Unspawn();
    languageChanged_.Disconnect();
    creature_.Reset();
}

void NpcPanel::WriteTexts() {
    AIBrain* c = creature_.Get();
    // A language change without a creature leaves the old texts in place.
    if (!c) return;
    if (nameText)
        nameText->text = Tolmek::Locale::GetTranslationByKey(NameKey(static_cast<int>(c->Id())));
    if (levelText) levelText->text = std::to_string(c->EnemyLevel());
}

void NpcPanel::SelectFace() {
    // Without a camera the faces stay as they are.
    if (!Camera()) return;
    AIBrain* c = creature_.Get();
    // Runs before the active-state test, so the short face disappears outside the icon range even
    // when the target is inactive.
    if (c && !PanelWorld::IsWorldIconInRange(GetTargetPosition(c)))
        SetActive(shortInfo.Get(), false);
    if (!TargetActiveState) return;
    if (!c) {
        SetActive(shortInfo.Get(), true);
        SetActive(fightInfo.Get(), false);
        return;
    }
    const bool fight = ShouldShowFightInfo(c);
    SetActive(fightInfo.Get(), fight);
    // The two faces exclude each other. The full one ignores the icon range, so a priority target
    // in attack range keeps its card there.
    SetActive(shortInfo.Get(), !fight && PanelWorld::IsWorldIconInRange(GetTargetPosition(c)));
}

void NpcPanel::Update() {
    // Skips panels that are not set up yet.
    if (IsSetuped()) SelectFace();
}

void NpcPanel::EndOfFrameUpdate() {
    UpdatePanel();
    // Must follow UpdatePanel, so that the full card's opacity of 1 is the last value written in
    // this step.
    if (IsActive(fightInfo) && TargetActiveState) SetCurAlpha(1);
}

const ExternalPanelParameters& NpcPanel::GetLocalCommonParameters(Target*) {
    return hasHouseCommonParameters && PanelWorld::IsHouseLocation() ? houseCommonParameters
                                                                     : _commonParameters;
}

eng::Vec3 NpcPanel::GetTargetPosition(Target* target) {
    return target ? target->transform()->position() : eng::Vec3{};
}

eng::Vec3 NpcPanel::GetWorldPositionOffset(Target* target) {
    AIBrain* c = AsCreature(target);
    eng::NavMeshAgent* agent = c ? c->NavAgent() : nullptr;
    // Measures from the creature's origin to the agent's top: a base offset of 0.1 and a height of
    // 1 give 1.1, and the default gap of 0.15 raises the panel to 1.25. Without an agent only the
    // gap remains.
    const float top = agent ? agent->baseOffset + agent->height : 0.0f;
    return {0, top + panelOffsetFromNavAgentTop, 0};
}

eng::Vec2 NpcPanel::GetPanelCenterOffset(Target* target) {
    // With no face active, the short one still provides the offset.
    eng::GameObject* face = IsActive(fightInfo) ? fightInfo.Get() : shortInfo.Get();
    auto* rt = face ? face->GetComponent<eng::ui::RectTransform>() : nullptr;
    if (!rt) return ExternalPanel::GetPanelCenterOffset(target);
    // Converts the face's anchored position by the UI scale and the panel's own scale: (0, 40)
    // with factors 1.5 and 0.5 gives (0, 30).
    const float f = eng::ui::UiSystem::ScaleFactor() * Scale();
    return {rt->anchoredPosition.x * f, rt->anchoredPosition.y * f};
}

float NpcPanel::GetSqrDistanceToCamera(Target* target) {
    return target ? PanelWorld::SqrDistanceFromCamera(target->transform()->position())
                  : std::numeric_limits<float>::max();
}

float NpcPanel::GetGraphicRangeOfTarget(Target*) {
    return PanelWorld::IsHouseLocation() ? housePanelRange : panelRange;
}

bool NpcPanel::CheckRemoteMode(Target* target) {
    const float r = GetGraphicRangeOfTarget(target);
    // Both sides are squared: a range of 105 gives 11025, so a creature 110 away (12100) is
    // remote. Exactly at the range it is not.
    return GetSqrDistanceToCamera(target) > r * r;
}

float NpcPanel::GetCustomAlphaMultiplier(Target* target) {
    AIBrain* c = AsCreature(target);
    // A fighting creature keeps its full multiplier while the panels of the others dim.
    return c && c->IsInCombat() ? 1.0f : PanelWorld::FightAlpha();
}

bool NpcPanel::DefineTargetActiveState(Target* target) {
    AIBrain* c = AsCreature(target);
    if (!c) return false;
    const bool fight = ShouldShowFightInfo(c);
    // The full card is exempt from the icon range; every other creature, even a fighting one, must
    // be inside it.
    if (!fight && !PanelWorld::IsWorldIconInRange(GetTargetPosition(c))) return false;
    // Returning before the base check is what keeps a fighting creature's panel active whatever
    // that check would say.
    if (c->IsInCombat()) return true;
    return ExternalPanel::DefineTargetActiveState(target);
}
