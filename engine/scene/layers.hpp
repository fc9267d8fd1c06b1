#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

// The 32 named layers. Names come from the content's project file; unnamed layers are "".
class Layers {
  public:
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static std::string LayerToName(int layer);
    // One bit per named layer (1 << index); unknown names are skipped.
    static int GetMask(std::initializer_list<std::string> names);
    static int GetMask(const std::vector<std::string>& names);
    static void SetName(int layer, const std::string& name);
    static void ResetToDefaults();
    static constexpr int kAll = ~0;
};

}  // namespace eng
