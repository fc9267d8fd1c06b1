#pragma once

#include <map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

class Item;
class IItemHolder;

// A developer's view of the item hold registry: a snapshot of which item is held by whom, items
// sorted by their object's name and holders by theirs (ordinal order), refreshed on every change
// of a hold while enabled and emptied when disabled. In a windowed run `toggleKey` shows and
// hides a developer window listing it. Nothing in the game reads it.
class ItemHoldRegistryDebugView : public eng::Component {
  public:
    struct HeldItemDebugData {
        eng::Ref<Item> item;
        eng::Ref<eng::Component> holder;  // null when the holder is not a component
    };
    struct HolderDebugData {
        eng::Ref<eng::Component> holder;
        std::vector<eng::Ref<Item>> items;
    };

    // Authored drawing settings (the world markers are not drawn in the built game).
    bool isVisualizeWorld = true;
    float sphereSize = 0.35f;
    float labelYOffset = 0.5f;
    float maxDrawDistance = 60.0f;
    eng::KeyCode toggleKey = eng::KeyCode::F8;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Refresh();
    const std::vector<HeldItemDebugData>& HeldItems() const { return heldItems; }
    const std::vector<HolderDebugData>& Holders() const { return holders; }
    int HeldItemsCount() const { return static_cast<int>(heldItems.size()); }
    int HoldersCount() const { return static_cast<int>(holders.size()); }
    bool IsWindowShown() const { return windowShown; }
    // Hue from the holder's instance id (0 without a holder), saturation 0.65, value 1.
    static eng::Color GetHolderColor(const eng::Component* holder);

  private:
    void Clear();
    void DrawWindow() const;

    std::vector<HeldItemDebugData> heldItems;
    std::vector<HolderDebugData> holders;
    std::map<const eng::Component*, size_t> holderDataByHolder;  // index into `holders`
    std::vector<Item*> tempHeldItems;
    eng::Connection holdChanged;
    eng::Connection window;
    bool windowShown = false;
};
