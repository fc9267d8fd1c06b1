#include "engine/ui/ui_layout.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/reference_scope.hpp"
#include "engine/ui/widgets.hpp"

namespace eng::ui {
namespace {

constexpr const char* kLayoutError = "UI layout '";
const Color kPlaceholder{1, 0, 1, 1};

Vec2 V2(const Json& n, const char* key, Vec2 def) {
    auto it = n.find(key);
    if (it == n.end() || !it->is_array() || it->size() != 2) return def;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}
Color Col(const Json& n, const char* key, Color def) {
    auto it = n.find(key);
    if (it == n.end() || !it->is_array() || it->size() < 3) return def;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
            it->size() > 3 ? (*it)[3].get<float>() : 1.0f};
}
TextAlign Align(const std::string& s) {
    return s == "left" ? TextAlign::Left : s == "right" ? TextAlign::Right : TextAlign::Center;
}

void Fail(const std::string& label, const std::string& what) {
    Log::Error(std::string(kLayoutError) + label + "': " + what);
}

Text* AddText(GameObject* go, const Json& n, const std::string& text, bool isLabel = false) {
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = n.value("fontSize", 24.0f);
    t->alignment = Align(n.value("align", std::string("center")));
    // A label's "color" is its button's; its text colour is "textColor" only.
    t->color = Col(n, "textColor", isLabel ? Color::White() : Col(n, "color", Color::White()));
    return t;
}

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
        const std::string type = c.value("type", std::string());
        const ComponentTypeInfo* info = ComponentRegistry::Get().Find(type);
        if (!info) {
            Fail(label, "unknown component type '" + type + "' on '" + go->GetName() + "'");
            MakePlaceholder(go, "?" + type);
            continue;
        }
        Component* comp = info->add(*go);
        if (auto f = c.find("fields"); f != c.end() && f->is_object()) {
            for (auto& [key, value] : f->items()) {
                const FieldInfo* fi = info->FindField(key);
                std::string err;
                if (!fi) {
                    Fail(label, "unknown field '" + key + "' of " + type);
                } else if (!fi->assign(*comp, value, err)) {
                    Fail(label, "field '" + key + "' of " + type + ": " + err);
                }
            }
        }
    }
}

}  // namespace

void UiLayout::Build() {
    if (built_ || !gameObject() || layout.empty()) return;
    built_ = true;
    Json doc;
    std::string err;
    if (!Content::ReadJson("ui/" + layout, doc, err)) {
        Fail(layout, err);
        MakePlaceholder(gameObject(), "missing layout " + layout);
        return;
    }
    ReferenceScope refs("ui/" + layout);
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
    if (!n.is_object()) {
        Fail(label, "a node is not an object");
        return nullptr;
    }
    const std::string type = n.value("type", std::string("Group"));
    GameObject* go =
        GameObject::Create(n.value("name", type), parent ? parent->transform() : nullptr);
    auto* rt = go->AddComponent<RectTransform>();
    if (n.value("stretch", false)) rt->Stretch();
    rt->anchorMin = V2(n, "anchorMin", rt->anchorMin);
    rt->anchorMax = V2(n, "anchorMax", rt->anchorMax);
    rt->pivot = V2(n, "pivot", rt->pivot);
    rt->anchoredPosition = V2(n, "position", rt->anchoredPosition);
    rt->sizeDelta = V2(n, "size", rt->sizeDelta);

    auto image = [&]() {
        auto* img = go->AddComponent<Image>();
        img->color = Col(n, "color", Color::White());
        img->sprite = n.value("sprite", std::string());
        img->cornerRadius = n.value("corner", 0.0f);
        if (n.contains("fill")) {
            img->type = ImageType::Filled;
            img->fillAmount = n.value("fill", 1.0f);
            img->fillMethod = n.value("fillMethod", std::string()) == "vertical"
                                  ? FillMethod::Vertical
                                  : FillMethod::Horizontal;
        }
        img->raycastTarget = n.value("raycast", true);
        return img;
    };
    if (type == "Group") {
    } else if (type == "Image") {
        image()->raycastTarget = n.value("raycast", false);
    } else if (type == "Text") {
        AddText(go, n, n.value("text", std::string()));
    } else if (type == "InputRect") {
        go->AddComponent<InvisibleGraphic>();
    } else if (type == "Button" || type == "Toggle" || type == "Slider" || type == "ScrollView") {
        image();
        if (type == "Button") go->AddComponent<Button>();
        if (type == "Toggle") go->AddComponent<Toggle>()->isOn = n.value("isOn", false);
        if (type == "Slider") {
            auto* s = go->AddComponent<Slider>();
            s->minValue = n.value("min", 0.0f);
            s->maxValue = n.value("max", 1.0f);
            s->value = n.value("value", 0.0f);
        }
        if (type == "ScrollView") go->AddComponent<ScrollView>();
        if (n.contains("label")) {
            auto* l = GameObject::Create("Label", go->transform());
            l->AddComponent<RectTransform>()->Stretch();
            AddText(l, n, n.value("label", std::string()), true);
        }
    } else {
        Fail(label, "unknown widget type '" + type + "' at '" + go->transform()->Path() + "'");
        MakePlaceholder(go, "?" + type);
    }
    if (auto g = n.find("group"); g != n.end() && g->is_object()) {
        auto* cg = go->AddComponent<CanvasGroup>();
        cg->alpha = g->value("alpha", 1.0f);
        cg->interactable = g->value("interactable", true);
        cg->blocksRaycasts = g->value("blocksRaycasts", true);
    }
    if (auto c = n.find("components"); c != n.end() && c->is_array()) AddComponents(go, *c, label);
    if (auto ch = n.find("children"); ch != n.end() && ch->is_array())
        for (const Json& child : *ch)
            BuildNode(child, go, label);
    if (!n.value("active", true)) go->SetActive(false);
    return go;
}

}  // namespace eng::ui
