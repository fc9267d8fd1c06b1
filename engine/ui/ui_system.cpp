#include "engine/ui/ui_system.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/sprites.hpp"
#include "engine/ui/tween.hpp"
#include "engine/ui/widgets.hpp"

namespace eng::ui {
namespace {

constexpr const char* kNotFound = "UI: no widget at '";
constexpr const char* kNotClickable = "UI: widget is not clickable: '";

struct State {
    Vec2 screen{1280, 720};
    float scale = 1;
    std::vector<DrawItem> items;
    Ref<Component> pressed;
    bool pointerDown = false;
    Vec2 lastPointer;
    bool installed = false;
};
State& S() {
    static State s;
    return s;
}

void Walk(GameObject* go, Rect parent, float alpha, bool hittable, Rect clip) {
    if (!go->activeInHierarchy()) return;
    Rect r = parent;
    if (auto* rt = go->GetComponent<RectTransform>()) {
        r = rt->Compute(parent);
        rt->SetRect(r);
    }
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) {
        alpha *= g->alpha;
        hittable = hittable && g->blocksRaycasts;
    }
    S().items.push_back({go, r, alpha, hittable, clip});
    Rect childParent = r;
    if (auto* sv = go->GetComponent<ScrollView>()) {
        clip = r;
        childParent.x += sv->scrollOffset.x;
        childParent.y += sv->scrollOffset.y;
    }
    for (Transform* c : go->transform()->children())
        Walk(c->gameObject(), childParent, alpha, hittable, clip);
}

IPointerHandler* HandlerOf(GameObject* go, Component** owner) {
    for (Transform* t = go->transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* h = dynamic_cast<IPointerHandler*>(c.get()); h && c->enabled()) {
                *owner = c.get();
                return h;
            }
    return nullptr;
}

class Instance : public UiSystem {};
Instance g_system;

}  // namespace

void UiSystem::Install() {
    if (S().installed) return;
    S().installed = true;
    RegisterSystem(&g_system);
}

void UiSystem::SetScreenSize(Vec2 p) {
    if (p.x > 0 && p.y > 0) S().screen = p;
}
Vec2 UiSystem::ScreenSize() {
    return S().screen;
}
float UiSystem::ScaleFactor() {
    return S().scale > 0 ? S().scale : 1;
}
Vec2 UiSystem::ScreenToCanvas(Vec2 p) {
    return {p.x / ScaleFactor(), p.y / ScaleFactor()};
}
Vec2 UiSystem::CanvasToScreen(Vec2 c) {
    return {c.x * ScaleFactor(), c.y * ScaleFactor()};
}

Vec3 UiSystem::WorldToCanvas(Vec3 world) {
    render::Camera* cam = render::Camera::main();
    if (!cam) return {0, 0, -1};
    const Vec3 s = cam->WorldToScreenPoint(world, S().screen);
    return {s.x / ScaleFactor(), s.y / ScaleFactor(), s.z};
}

const std::vector<DrawItem>& UiSystem::Layout() {
    State& s = S();
    s.items.clear();
    bool scaleSet = false;
    const auto layOut = [&](GameObject* go) {
        auto* canvas = go->GetComponent<Canvas>();
        if (!canvas || !go->activeInHierarchy()) return;
        // Nested canvases are laid out by their parent canvas.
        for (Transform* t = go->transform()->parent(); t; t = t->parent())
            if (t->gameObject()->GetComponent<Canvas>()) return;
        const float f = canvas->ScaleFactor(s.screen);
        if (!scaleSet) s.scale = f, scaleSet = true;
        Rect r{0, 0, s.screen.x / f, s.screen.y / f};
        Walk(go, r, 1, true, r);
    };
    // One canvas (the game's case) needs no search of the world; with several, the walk over
    // the hierarchy keeps their drawing order.
    const auto& canvases = Canvas::All();
    if (canvases.size() == 1) {
        GameObject* go = canvases.front()->gameObject();
        if (go && canvases.front()->Token()->alive && go->Token()->alive) layOut(go);
    } else if (!canvases.empty()) {
        ForEachGameObject(layOut, false);
    }
    return s.items;
}

const std::vector<DrawItem>& UiSystem::Items() {
    return S().items;
}

GameObject* UiSystem::HitTest(Vec2 screenPixels) {
    const Vec2 p = ScreenToCanvas(screenPixels);
    auto& items = S().items;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->hittable || !it->object->activeInHierarchy()) continue;
        auto* g = it->object->GetComponent<Graphic>();
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        if (it->rect.Contains(p) && it->clip.Contains(p)) return it->object;
    }
    return nullptr;
}

GameObject* UiSystem::Find(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    GameObject* found = nullptr;
    ForEachGameObject(
        [&](GameObject* go) {
            if (found || go->transform()->parent() || go->GetName() != first) return;
            if (slash == std::string::npos) {
                found = go;
            } else if (Transform* t = go->transform()->Find(path.substr(slash + 1))) {
                found = t->gameObject();
            }
        },
        true);
    return found;
}

bool UiSystem::Click(const std::string& path) {
    GameObject* go = Find(path);
    if (!go) {
        Log::Error(std::string(kNotFound) + path + "'.");
        return false;
    }
    Component* owner = nullptr;
    IPointerHandler* h = go->activeInHierarchy() ? HandlerOf(go, &owner) : nullptr;
    if (!h) {
        Log::Warning(std::string(kNotClickable) + path + "'.");
        return false;
    }
    PointerEventData e;
    if (auto* rt = go->GetComponent<RectTransform>())
        e.position = CanvasToScreen(rt->rect().center());
    h->OnPointerDown(e);
    h->OnPointerUp(e);
    h->OnPointerClick(e);
    return true;
}

void UiSystem::FrameBegin(float) {
    State& s = S();
    Layout();
    Vec2 pos = Input::mousePosition();
    bool down = Input::GetMouseButton(0);
    const auto& touches = Input::touches();
    if (!touches.empty()) {
        pos = touches.front().position;
        down = touches.front().phase != Input::Touch::Ended &&
               touches.front().phase != Input::Touch::Canceled;
    }
    PointerEventData e{pos, {pos.x - s.lastPointer.x, pos.y - s.lastPointer.y}, 0};
    if (down && !s.pointerDown) {
        s.pressed.Reset();
        if (GameObject* hit = HitTest(pos)) {
            Component* owner = nullptr;
            if (IPointerHandler* h = HandlerOf(hit, &owner)) {
                s.pressed = owner;
                h->OnPointerDown(e);
            }
        }
    } else if (down && s.pressed && (e.delta.x != 0 || e.delta.y != 0)) {
        if (auto* h = dynamic_cast<IPointerHandler*>(s.pressed.Get())) h->OnDrag(e);
    } else if (!down && s.pointerDown && s.pressed) {
        Component* c = s.pressed.Get();
        auto* h = dynamic_cast<IPointerHandler*>(c);
        s.pressed.Reset();
        if (h) {
            h->OnPointerUp(e);
            Component* owner = nullptr;
            GameObject* hit = HitTest(pos);
            if (hit && HandlerOf(hit, &owner) == h) h->OnPointerClick(e);
        }
    }
    s.pointerDown = down;
    s.lastPointer = pos;
}

void UiSystem::PreLateUpdate(float) {
    Tweens::Update();
}

void UiSystem::SceneChanged() {
    S().pressed.Reset();
    S().items.clear();
}

void UiSystem::Shutdown() {
    S().pressed.Reset();
    S().items.clear();
    S().pointerDown = false;
    Tweens::Clear();
    Sprites::Clear();
}

}  // namespace eng::ui
