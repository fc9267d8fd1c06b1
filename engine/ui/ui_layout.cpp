/*
 * Builds game objects from layout files, and keeps going when a part of a file is wrong.
 * UiLayout::Build reads its file through BuildFile, which passes each top-level node to BuildAt;
 * that creates the object, places its rectangle, adds the parts its type calls for, and then
 * recurses into the children. NodeReader does the typed reading for a node and falls back to
 * defaults with a logged message. Once the file's own nodes exist, Build runs the layouts they
 * contain, while a shared stack of names stops a layout from containing itself.
 */
#include "engine/ui/ui_layout.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/reference_scope.hpp"
#include "engine/ui/sprites.hpp"
#include "engine/ui/widgets.hpp"

namespace eng::ui {
namespace {

constexpr const char* kLayoutError = "UI layout '";
const Color kPlaceholder{1, 0, 1, 1};

// Only logs; each caller decides whether to skip the part, use a default or put up a placeholder.
void Fail(const std::string& label, const std::string& what) {
    Log::Error(std::string(kLayoutError) + label + "': " + what);
}

// Reads one node's settings. A value of the wrong type is a logged error naming the file, the
// widget and the setting, and the setting keeps its default.
class NodeReader {
  public:
    // Keeps references to the node and the label, so both must outlive the reader; the prefix is
    // copied.
    NodeReader(const Json& node, const std::string& label, std::string prefix = "")
        : node_(node), label_(label), prefix_(std::move(prefix)) {}
    void SetWidget(std::string path) { widget_ = std::move(path); }
    const std::string& Widget() const { return widget_; }

    bool Has(const char* key) const { return node_.contains(key); }
    float Number(const char* key, float def) const {
        return Typed(key, def, &Json::is_number, "a number");
    }
    bool Flag(const char* key, bool def) const {
        return Typed(key, def, &Json::is_boolean, "true or false");
    }
    std::string String(const char* key, const std::string& def) const {
        return Typed(key, def, &Json::is_string, "a string");
    }
    // One number for every side, or [left, bottom, right, top]; never negative.
    Vec4 Border(const char* key) const {
        auto it = node_.find(key);
        if (it == node_.end()) return {};
        // Tests a lone number and each array entry alike, so 12 becomes 12 on all four sides,
        // while -1 or an array with one negative entry is reported and gives no border.
        const auto ok = [](const Json& v) { return v.is_number() && v.get<float>() >= 0; };
        if (ok(*it)) {
            const float b = it->get<float>();
            return {b, b, b, b};
        }
        if (it->is_array() && it->size() == 4 && std::all_of(it->begin(), it->end(), ok))
            return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                    (*it)[3].get<float>()};
        Wrong(key, "expected a number or [left, bottom, right, top] of numbers of 0 or more, not " +
                       it->dump());
        return {};
    }
    // One of `names` (the value's index), or `def`.
    int Choice(const char* key, std::initializer_list<const char*> names, int def) const {
        // An empty string counts as not set. A value of the wrong type was already logged by
        // String and arrives here empty, so it gives the default without a second message.
        const std::string v = String(key, "");
        if (v.empty()) return def;
        // The position in the list is the result, so callers that cast it to an enum must list the
        // names in the enum's order; "vertical" among the fill methods gives 1.
        int i = 0;
        for (const char* name : names) {
            if (v == name) return i;
            ++i;
        }
        Wrong(key, "is not one of the known values: '" + v + "'");
        return def;
    }
    template <class T>
    T Field(const char* key, T def) const {
        auto it = node_.find(key);
        if (it == node_.end()) return def;
        T value;
        std::string err;
        // The result is used only when Read succeeds, so a partly read value never reaches the
        // widget.
        if (FieldTraits<T>::Read(*it, value, err)) return value;
        Wrong(key, err);
        return def;
    }

  private:
    // Takes the Json type test as a member pointer, so numbers, flags and strings share one path:
    // absent gives the default silently, a mismatch gives it with a log line.
    template <class T>
    T Typed(const char* key, T def, bool (Json::*is)() const noexcept, const char* what) const {
        auto it = node_.find(key);
        if (it == node_.end()) return def;
        if (((*it).*is)()) return it->get<T>();
        Wrong(key, std::string("expected ") + what + ", not " + it->dump());
        return def;
    }
    void Wrong(const char* key, const std::string& err) const {
        Fail(label_,
             "widget '" + widget_ + "': '" + prefix_ + key + "' " + err + "; the default is kept");
    }

    const Json& node_;
    const std::string& label_;
    std::string prefix_;
    std::string widget_;
};

// Anything other than "left" or "right" is centred, without a message.
TextAlign Align(const std::string& s) {
    return s == "left" ? TextAlign::Left : s == "right" ? TextAlign::Right : TextAlign::Center;
}

Text* AddText(GameObject* go, const NodeReader& n, const std::string& text, bool isLabel = false) {
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = n.Number("fontSize", 24.0f);
    t->alignment = Align(n.String("align", "center"));
    // A label's "color" is its button's; its text colour is "textColor" only.
    t->color = n.Field("textColor", isLabel ? Color::White() : n.Field("color", Color::White()));
    return t;
}

// The note goes on a child because drawing takes one Graphic per object and the coloured image
// already fills that place; children are drawn after their parent, so the text lies on top.
void MakePlaceholder(GameObject* go, const std::string& note) {
    auto* img = go->AddComponent<Image>();
    img->color = kPlaceholder;
    auto* label = GameObject::Create("Placeholder", go->transform());
    label->AddComponent<RectTransform>()->Stretch();
    auto* t = label->AddComponent<Text>();
    t->text = note;
    t->fontSize = 16;
    t->color = Color::Black();
}

void AddComponents(GameObject* go, const Json& list, const std::string& label) {
    for (const Json& c : list) {
        // An entry that is not an object gets the end iterator, so one test below covers a wrong
        // entry, a missing type and a type that is not a string.
        auto type = c.is_object() ? c.find("type") : c.end();
        if (type == c.end() || !type->is_string()) {
            Fail(label, "widget '" + go->transform()->Path() + "': a component needs a type name");
            continue;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        const ComponentTypeInfo* info = ComponentRegistry::Get().Find(typeName);
        if (!info) {
            Fail(label, "unknown component type '" + typeName + "' on '" + go->GetName() + "'");
            MakePlaceholder(go, "?" + typeName);
            continue;
        }
        // The component is attached before its fields are assigned, so whatever runs while it is
        // being added sees default values.
        Component* comp = info->add(*go);
        if (auto f = c.find("fields"); f != c.end() && f->is_object()) {
            // Fields are assigned one by one; an unknown or rejected one is logged and the rest
            // still apply.
            for (auto& [key, value] : f->items()) {
                const FieldInfo* fi = info->FindField(key);
                std::string err;
                if (!fi) {
                    Fail(label, "unknown field '" + key + "' of " + typeName);
                } else if (!fi->assign(*comp, value, err)) {
                    Fail(label, "field '" + key + "' of " + typeName + ": " + err);
                }
            }
        }
    }
}

Image* AddImage(GameObject* go, const NodeReader& n) {
    auto* img = go->AddComponent<Image>();
    img->color = n.Field("color", Color::White());
    img->sprite = n.String("sprite", "");
    img->cornerRadius = n.Number("corner", 0.0f);
    if (n.Has("slice")) {
        img->type = ImageType::Sliced;
        img->sliceBorder = n.Border("slice");
    }
    // Checked after "slice", so a node with both ends up Filled, with its slice border still
    // stored.
    if (n.Has("fill")) {
        img->type = ImageType::Filled;
        img->fillAmount = n.Number("fill", 1.0f);
        // The cast relies on the names being in the order of FillMethod's values.
        img->fillMethod = static_cast<FillMethod>(
            n.Choice("fillMethod", {"horizontal", "vertical", "radial"}, 0));
        // Clamped to 0..3 and then cut to a whole number: 2.7 gives 2 and 9 gives 3.
        img->fillOrigin = static_cast<int>(std::clamp(n.Number("fillOrigin", 0.0f), 0.0f, 3.0f));
        img->fillClockwise = n.Flag("fillClockwise", true);
    }
    // Loaded now, so a picture that cannot be used is reported as the layout is built.
    Sprites::Get(img->sprite);
    // Images block the pointer by default here, as controls need in order to be hit; BuildAt
    // overrides this to false for plain Image nodes.
    img->raycastTarget = n.Flag("raycast", true);
    return img;
}

// The widget of a Button, Toggle, Slider or ScrollView node: its image, its control, its label.
void AddControl(GameObject* go, const std::string& type, const NodeReader& n) {
    AddImage(go, n);
    if (type == "Button") go->AddComponent<Button>();
    if (type == "Toggle") go->AddComponent<Toggle>()->isOn = n.Flag("isOn", false);
    if (type == "Slider") {
        auto* s = go->AddComponent<Slider>();
        s->minValue = n.Number("min", 0.0f);
        s->maxValue = n.Number("max", 1.0f);
        s->value = n.Number("value", 0.0f);
    }
    if (type == "ScrollView") go->AddComponent<ScrollView>();
    // The label is a stretched child with its own Text, for the same one-Graphic-per-object reason
    // as a placeholder. A tap on it still reaches the control, since handlers are searched up
    // through the parents.
    if (n.Has("label")) {
        auto* l = GameObject::Create("Label", go->transform());
        l->AddComponent<RectTransform>()->Stretch();
        AddText(l, n, n.String("label", ""), true);
    }
}

void PlaceRect(GameObject* go, const NodeReader& n) {
    auto* rt = go->AddComponent<RectTransform>();
    // Stretch comes first and the later lines default to the current values, so a stretched node
    // keeps its stretched rectangle except for the settings it names itself.
    if (n.Flag("stretch", false)) rt->Stretch();
    rt->anchorMin = n.Field("anchorMin", rt->anchorMin);
    rt->anchorMax = n.Field("anchorMax", rt->anchorMax);
    rt->pivot = n.Field("pivot", rt->pivot);
    rt->anchoredPosition = n.Field("position", rt->anchoredPosition);
    rt->sizeDelta = n.Field("size", rt->sizeDelta);
}

void AddGroup(GameObject* go, const Json& group, const NodeReader& n, const std::string& label) {
    // The prefix makes a bad value show up as 'group.alpha' in the log, apart from a setting of
    // the widget itself.
    NodeReader g(group, label, "group.");
    g.SetWidget(n.Widget());
    auto* cg = go->AddComponent<CanvasGroup>();
    cg->alpha = g.Number("alpha", 1.0f);
    cg->interactable = g.Flag("interactable", true);
    cg->blocksRaycasts = g.Flag("blocksRaycasts", true);
}

GameObject* BuildAt(const Json& node, GameObject* parent, const std::string& label, int depth) {
    if (!node.is_object()) {
        Fail(label, "a node is not an object");
        return nullptr;
    }
    NodeReader n(node, label);
    const std::string parentPath = parent ? parent->transform()->Path() : std::string();
    // The object has no name yet, but reading its type or name can already fail, so messages point
    // to the parent's path with a question mark until the real path is known.
    n.SetWidget(parentPath + "/?");
    // Top-level nodes have depth 1, so with a limit of 32 a node at depth 32 is built and one at
    // 33 is dropped with everything under it.
    if (depth > UiLayout::kMaxDepth) {
        Fail(label, "nodes under '" + parentPath + "' nest deeper than " +
                        std::to_string(UiLayout::kMaxDepth) + " levels; they are left out");
        return nullptr;
    }
    const std::string type = n.String("type", "Group");
    GameObject* go =
        GameObject::Create(n.String("name", type), parent ? parent->transform() : nullptr);
    n.SetWidget(go->transform()->Path());
    // Placed before the type is looked at, so even an unknown type gets its rectangle and its
    // placeholder shows where the widget would be.
    PlaceRect(go, n);
    // A Group needs nothing beyond its rectangle; the empty branch keeps it from being reported as
    // unknown.
    if (type == "Group") {
    } else if (type == "Image") {
        AddImage(go, n)->raycastTarget = n.Flag("raycast", false);
    } else if (type == "Text") {
        AddText(go, n, n.String("text", ""));
    } else if (type == "InputRect") {
        go->AddComponent<InvisibleGraphic>();
    } else if (type == "Button" || type == "Toggle" || type == "Slider" || type == "ScrollView") {
        AddControl(go, type, n);
    } else {
        Fail(label, "unknown widget type '" + type + "' at '" + go->transform()->Path() + "'");
        MakePlaceholder(go, "?" + type);
    }
    if (auto g = node.find("group"); g != node.end() && g->is_object()) AddGroup(go, *g, n, label);
    if (auto c = node.find("components"); c != node.end() && c->is_array())
        AddComponents(go, *c, label);
    if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
        for (const Json& child : *ch)
            BuildAt(child, go, label, depth + 1);
    // Switched off last, after its components and children have been added.
    if (!n.Flag("active", true)) go->SetActive(false);
    return go;
}

}  // namespace

void UiLayout::Build() {
    // With no file name yet, built_ stays false, so a component added before its layout field is
    // assigned can still be built by a later call.
    if (built_ || !gameObject() || layout.empty()) return;
    // Set before any work, so a call that arrives during the build returns at once. It also stays
    // set after a refusal or a failed read, so neither is tried again.
    built_ = true;
    // Layouts being built now, outermost first: a layout placed inside itself is refused.
    static std::vector<std::string> building;
    // If a.json places b.json and that places a.json again, the stack holds both names and the
    // inner a.json is refused. Two copies side by side are fine, because the first has been popped
    // by then.
    if (std::find(building.begin(), building.end(), layout) != building.end()) {
        Fail(layout, "the layout is placed inside itself; the inner copy is left out");
        return;
    }
    building.push_back(layout);
    BuildFile();
    // Layouts placed by this one's nodes are built now, inside it.
    BuildAll(gameObject());
    building.pop_back();
}

void UiLayout::BuildFile() {
    Json doc;
    std::string err;
    if (!Content::ReadJson("ui/" + layout, doc, err)) {
        Fail(layout, err);
        MakePlaceholder(gameObject(), "missing layout " + layout);
        return;
    }
    // Opened before the first node is built and resolved after the last, when all of the file's
    // widgets exist.
    ReferenceScope refs("ui/" + layout);
    // An array gives several top-level widgets, in drawing order; anything else is taken as one
    // node.
    if (doc.is_array()) {
        for (const Json& n : doc)
            BuildNode(n, gameObject(), layout);
    } else {
        BuildNode(doc, gameObject(), layout);
    }
    refs.AddChildrenOf(gameObject());
    refs.Resolve();
}

void UiLayout::BuildAll(GameObject* root) {
    if (!root) return;
    for (UiLayout* l : root->GetComponentsInChildren<UiLayout>(true))
        l->Build();
}

GameObject* UiLayout::BuildNode(const Json& n, GameObject* parent, const std::string& label) {
    // Depth restarts at 1 for each call, so a nested layout file has the full depth to itself.
    return BuildAt(n, parent, label, 1);
}

}  // namespace eng::ui
