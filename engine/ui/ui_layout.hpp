#pragma once

#include <string>

#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng {
class GameObject;
}

namespace eng::ui {

// Builds a widget tree under its object from an authored layout file in "ui/". Each node:
// {"name", "type": Group|Image|Text|Button|Toggle|Slider|ScrollView|InputRect, "active",
//  "anchorMin", "anchorMax", "pivot", "position", "size", "stretch", "color", "sprite", "slice",
//  "fill", "fillMethod" (horizontal|vertical|radial), "fillOrigin", "fillClockwise",
//  "text", "fontSize", "align", "label", "group": {"alpha", "interactable", "blocksRaycasts"},
//  "components": [{"type", "fields"}], "children": [...]}.
// A node of an unknown type, or an unknown component, is logged and built as a visible
// magenta placeholder; a missing file is logged and leaves a placeholder. A node may place
// another layout file through its own UiLayout component; it is built with the layout around it
// (a layout placed inside itself is logged and left out). A setting of the wrong
// type is logged with the file and the widget and keeps its default, so the rest of the widget
// and of the layout is still built. Nodes nested deeper than kMaxDepth are logged and left out.
class UiLayout : public Component {
  public:
    static constexpr int kMaxDepth = 32;  // nodes from the layout's root to its deepest leaf

    std::string layout;  // file under ui/, e.g. "menu_window.json"

    void Awake() override { Build(); }
    // Builds once; later calls do nothing.
    void Build();
    bool IsBuilt() const { return built_; }

    // Every layout under `root` (inactive included), built now.
    static void BuildAll(GameObject* root);
    // Builds one node (and its children) under `parent`; `label` names the source in logs.
    static GameObject* BuildNode(const Json& node, GameObject* parent, const std::string& label);

  private:
    void BuildFile();
    bool built_ = false;
};

}  // namespace eng::ui
