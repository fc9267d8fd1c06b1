#pragma once

#include <optional>
#include <vector>

#include "engine/render/renderers.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/creatures/creature_types.hpp"

// The base numbers of one role of a kind; authored under its archetype.
class EnemyScheme : public eng::Component {
  public:
    EnemyRole Role() const { return _role; }
    float BaseHealth() const { return _baseHealth; }
    float BaseHitPower() const { return _baseHitPower; }
    float BaseExperience() const { return _baseExperience; }

    EnemyRole _role = EnemyRole::Simple;
    float _baseHealth = 100.0f;
    float _baseHitPower = 10.0f;
    float _baseExperience = 10.0f;
};

// The behaviour settings and templates of one creature kind, authored under the creature
// manager. Its schemes are its EnemyScheme children, collected on first use and kept.
class EnemyArchetype : public eng::Component {
  public:
    // One look of the kind: the materials of the model's parts in hierarchy order (parts past
    // the list keep the template's) and the see-through material, when it has one.
    struct EnemyVisual {
        std::vector<eng::render::Material> materials;
        std::optional<eng::render::Material> transparentMaterial;
    };

    AIType Type() const { return _type; }
    bool IsEdibleCorpse() const { return _isEdibleCorpse; }
    EnemySize Size() const { return _size; }
    float PatrolSpeed() const { return _patrolSpeed; }
    float PursuitRetreatSpeed() const { return _pursuitRetreatSpeed; }
    bool RespectPlayerHiding() const { return _respectPlayerHiding; }
    float AggroChance() const { return _aggroChance; }
    bool IsAlwaysAggressive() const { return _isAlwaysAggressive; }

    // The first scheme of the role.
    bool TryGetScheme(EnemyRole role, EnemyScheme*& scheme);
    bool TryGetRandomPrefab(eng::PrefabRef& prefab) const;
    // A uniform draw among the looks; null when there are none.
    const EnemyVisual* TryGetRandomVisual() const;
    const std::vector<EnemyScheme*>& Schemes();

    AIType _type = AIType::None;
    bool _isEdibleCorpse = false;
    EnemySize _size = EnemySize::Small;
    float _patrolSpeed = 2.0f;
    float _pursuitRetreatSpeed = 10.0f;
    bool _respectPlayerHiding = false;
    float _aggroChance = 0.2f;
    bool _isAlwaysAggressive = false;
    std::vector<eng::PrefabRef> prefabs;
    std::vector<EnemyVisual> visuals;

  private:
    std::vector<EnemyScheme*> schemes_;
    bool schemesCollected_ = false;
};
