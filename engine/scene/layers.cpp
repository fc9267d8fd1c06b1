/*
 * Holds one shared table of 32 layer names, filled with the built-in ones on first use, and
 * converts between names, indexes and bit masks. Lookups and edits reach the same table, so a
 * rename shows in the next lookup.
 */
#include "engine/scene/layers.hpp"

#include <array>

namespace eng {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
    // Unnamed layers hold "", so without this an empty name would match layer 3 of the defaults.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return "";
    return Names()[static_cast<size_t>(layer)];
}

int Layers::GetMask(std::initializer_list<std::string> names) {
    return GetMask(std::vector<std::string>(names));
}

int Layers::GetMask(const std::vector<std::string>& names) {
    unsigned mask = 0;
    for (auto& s : names) {
        int l = NameToLayer(s);
        // "Water" and "UI" give 16 | 32 = 48; the unsigned shift lets layer 31 set the top bit.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) Names()[static_cast<size_t>(layer)] = name;
}

void Layers::ResetToDefaults() {
    auto& n = Names();
    n = {};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

}  // namespace eng
