/*
 * Shows which items are held and by whom in a debug window. Each hold change rebuilds the lists
 * from the registry, and drawing only reads them, so the window costs no registry query per frame.
 * Enabling connects both signals and does a first refresh; disabling disconnects them and empties
 * the lists.
 */
#include "game/player/item_hold_registry_debug_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/ui/debug_overlay.hpp"
#include "game/items/item.hpp"
#include "game/items/item_hold_registry.hpp"

namespace {

std::string NameOf(const eng::Component* c) {
    return c && c->gameObject() ? c->gameObject()->GetName() : std::string();
}

// Splits the hue circle into six sectors, with f as the position inside one. Hue 0.5 with
// saturation 0.65 and value 1 gives sector 3, f = 0, p = 0.35 and q = 1, so the colour is (0.35,
// 1, 1). The modulo wraps hue 1 back to sector 0.
eng::Color HsvToColor(float h, float s, float v) {
    const float i = std::floor(h * 6.0f);
    const float f = h * 6.0f - i;
    const float p = v * (1.0f - s), q = v * (1.0f - f * s), t = v * (1.0f - (1.0f - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

}  // namespace

void ItemHoldRegistryDebugView::OnEnable() {
    holdChanged = ItemHoldRegistry::HoldStateChanged().Connect([this](Item*) { Refresh(); });
    window = eng::ui::DebugOverlay::Windows().Connect([this] { DrawWindow(); });
    Refresh();
}

void ItemHoldRegistryDebugView::OnDisable() {
    holdChanged.Disconnect();
    window.Disconnect();
    Clear();
}

void ItemHoldRegistryDebugView::Update() {
    if (eng::Input::GetKeyDown(toggleKey)) windowShown = !windowShown;
}

void ItemHoldRegistryDebugView::Clear() {
    heldItems.clear();
    holders.clear();
    holderDataByHolder.clear();
    tempHeldItems.clear();
}

void ItemHoldRegistryDebugView::Refresh() {
    Clear();
    ItemHoldRegistry::FillHeldItems(tempHeldItems);
    std::sort(tempHeldItems.begin(), tempHeldItems.end(),
              [](const Item* a, const Item* b) { return NameOf(a) < NameOf(b); });
    for (Item* item : tempHeldItems) {
        // A holder that is not a component casts to null; its item stays in heldItems but joins no
        // holder group.
        auto* holder = dynamic_cast<eng::Component*>(ItemHoldRegistry::GetCurHolder(item));
        heldItems.push_back({item, holder});
        if (!holder) continue;
        // holders.size() is the index of the row about to be appended; for a known holder the
        // stored index is kept.
        auto [it, isNew] = holderDataByHolder.try_emplace(holder, holders.size());
        if (isNew) holders.push_back({holder, {}});
        holders[it->second].items.emplace_back(item);
    }
    std::sort(holders.begin(), holders.end(),
              [](const HolderDebugData& a, const HolderDebugData& b) {
                  return NameOf(a.holder.Get()) < NameOf(b.holder.Get());
              });
    // Sorting moved the rows, so the indices stored while grouping must be written again.
    for (size_t i = 0; i < holders.size(); ++i)
        holderDataByHolder[holders[i].holder.Get()] = i;
    tempHeldItems.clear();
}

eng::Color ItemHoldRegistryDebugView::GetHolderColor(const eng::Component* holder) {
    // The same instance id gives the same hue: id 1250 leaves 250, hence 0.25. Ids that differ by
    // a multiple of 1000 share a colour.
    const float hue = holder ? static_cast<float>(holder->GetInstanceID() % 1000) / 1000.0f : 0.0f;
    return HsvToColor(hue, 0.65f, 1.0f);
}

void ItemHoldRegistryDebugView::DrawWindow() const {
    if (!windowShown) return;
    ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 300), ImGuiCond_FirstUseEver);
    ImGui::Begin("Item holds");
    ImGui::Text("%d held items, %d holders", HeldItemsCount(), HoldersCount());
    ImGui::Separator();
    for (const HolderDebugData& h : holders) {
        const eng::Color c = GetHolderColor(h.holder.Get());
        ImGui::TextColored(ImVec4(c.r, c.g, c.b, c.a), "%s", NameOf(h.holder.Get()).c_str());
        for (const auto& item : h.items)
            ImGui::BulletText("%s", NameOf(item.Get()).c_str());
    }
    // Items without a component holder appear in no group above, so they are listed separately
    // here.
    for (const HeldItemDebugData& d : heldItems)
        if (!d.holder) ImGui::BulletText("%s (held by no component)", NameOf(d.item.Get()).c_str());
    ImGui::End();
}
