#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/world_kinds.hpp"

class Item;
namespace eng {
class GameObject;
}

// One per gameplay scene: switches the scene between its outdoor and its underground look as the
// player's location crosses `notHoleMask` (a location outside it is underground). Underground,
// the scene's render settings lose their sky and fog and take the hole's ambient colours, the
// renderers, lights and terrains under `holeObjects` are shown and those under the one root
// object "Environment" are hidden; outdoors the reverse, with `skyBoxMat`, fog and the forest's
// ambient colours. The render settings are the ones on the same object, else the scene's current
// ones. Components that were off when the player appeared are never switched. The item the
// player carries takes the colour authored for its kind on the side it is on, and one despawned
// underground first takes its outdoor colour back. Moves between two rooms underground, or
// between two outdoor locations, change nothing. A scene without exactly one root "Environment"
// logs an error naming the scene and the count; its outdoor scenery is then never hidden.
class TeleportEnviromentSetting : public eng::Component {
  public:
    struct ItemMaterial {
        ItemType type = ItemType::None;
        eng::Color mat;
    };
    static constexpr const char* kEnvironmentRootName = "Environment";

    // Authored.
    eng::render::SkyMaterial skyBoxMat;
    eng::Color holeSkyColor{0.12f, 0.1f, 0.09f, 1};
    eng::Color holeEquatorColor{0.1f, 0.08f, 0.07f, 1};
    eng::Color holeGroundColor{0.06f, 0.05f, 0.04f, 1};
    eng::Color forestSkyColor{0.35f, 0.38f, 0.45f, 1};
    eng::Color forestEquatorColor{0.3f, 0.32f, 0.3f, 1};
    eng::Color forestGroundColor{0.2f, 0.2f, 0.15f, 1};
    std::vector<eng::Ref<eng::GameObject>> holeObjects;
    std::vector<ItemMaterial> itemInsideMaterials;
    std::vector<ItemMaterial> itemOutsideMaterials;
    int notHoleMask = 17;

    bool IsUnderground() const { return underground_; }
    int CachedHoleComponents() const { return static_cast<int>(holeVisualComponents.size()); }
    int CachedOutsideComponents() const { return static_cast<int>(outsideVisualComponents.size()); }

    void Awake() override;
    void OnDestroy() override;
    virtual void OnPlayerTeleportHole(bool toHole);

  private:
    void OnPlayerSpawned(eng::GameObject* player);
    void CacheComponents();
    static void CacheUnder(eng::GameObject* root, std::vector<eng::Ref<eng::Component>>& out);
    bool IsHole(LocationType location) const;
    void ApplyRenderSettings(bool toHole);
    void RecolourCarriedItem(bool toHole);
    static void SetItemColour(Item* item, const std::vector<ItemMaterial>& materials);

    std::vector<eng::Ref<eng::Component>> holeVisualComponents;
    std::vector<eng::Ref<eng::Component>> outsideVisualComponents;
    eng::Ref<eng::GameObject> playerGO;
    eng::Ref<Item> pickedItem;
    eng::Connection pickedDestroyed_;
    eng::ConnectionList managerConnections_;
    bool underground_ = false;
};

// Authored as {"type": item kind number, "mat": [r, g, b, a]}.
template <>
struct eng::FieldTraits<TeleportEnviromentSetting::ItemMaterial> {
    static const char* TypeName() { return "item material"; }
    static bool Read(const Json& j, TeleportEnviromentSetting::ItemMaterial& out,
                     std::string& err) {
        RecordReader r(j, err);
        return r.Read("type", out.type) && r.Read("mat", out.mat) && r.Done();
    }
    static Json Write(const TeleportEnviromentSetting::ItemMaterial& m) {
        return Json{{"type", FieldTraits<ItemType>::Write(m.type)},
                    {"mat", FieldTraits<Color>::Write(m.mat)}};
    }
};
