/*
 * Lays out the canvases, finds what lies under the pointer and sends it press, drag, release and
 * click calls. Layout walks the hierarchy into a flat list with parents before children; drawing
 * reads that list forwards and HitTest backwards, so the widget drawn last is hit first.
 * FrameBegin refreshes the list before it handles the pointer, because hit tests use whatever the
 * last layout produced. Click and ClickIfVisible send the same calls to a widget found by its
 * path. All of this shares the one State behind S().
 */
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
constexpr const char* kTapped = "UI: tapped '";

// The pressed component is remembered rather than looked up again, so drags and the release go to
// the widget that took the press even after the pointer has left it.
struct State {
    Vec2 screen{1280, 720};
    float scale = 1;
    std::vector<DrawItem> items;
    Ref<Component> pressed;
    bool pointerDown = false;
    Vec2 lastPointer;
    bool installed = false;
};
// Created on first use, so static objects elsewhere may call in without depending on
// initialisation order.
State& S() {
    static State s;
    return s;
}

// The transform scales above an element: layout happens unscaled, and a point p is drawn at
// offset + p · scale.
struct ScaleMap {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    Rect Apply(const Rect& r) const {
        return {offset.x + r.x * scale.x, offset.y + r.y * scale.y, r.width * scale.x,
                r.height * scale.y};
    }
    // This map followed by a scale of `k` about the point `about` (unscaled canvas units).
    ScaleMap About(Vec2 about, Vec2 k) const {
        // The offset is chosen so that the point itself stays put. Scaling by 0.5 about x = 200
        // gives offset 100 and scale 0.5: edges at 100 and 300 move to 150 and 250, and 200 stays
        // at 200.
        return {
            {offset.x + scale.x * about.x * (1 - k.x), offset.y + scale.y * about.y * (1 - k.y)},
            {scale.x * k.x, scale.y * k.y}};
    }
};

// Adds the object and its active descendants to the list. Alpha, hittability, clip and scale are
// passed by value, so what a branch changes affects only that branch.
void Walk(GameObject* go, Rect parent, float alpha, bool hittable, Rect clip, ScaleMap map) {
    if (!go->activeInHierarchy()) return;
    Rect r = parent;
    Vec2 pivot{0.5f, 0.5f};
    auto* rt = go->GetComponent<RectTransform>();
    if (rt) {
        r = rt->Compute(parent);
        pivot = rt->pivot;
    }
    // An element's own scale shrinks or grows it and everything under it about its pivot.
    const Vec3 k = go->transform()->localScale();
    if (k.x != 1 || k.y != 1)
        map = map.About({r.x + r.width * pivot.x, r.y + r.height * pivot.y}, {k.x, k.y});
    const Rect shown = map.Apply(r);
    // The stored rectangle is the scaled one, as seen on the canvas. Children are laid out from
    // the unscaled r instead; giving them the scaled one would apply the scale twice.
    if (rt) rt->SetRect(shown);
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) {
        alpha *= g->alpha;
        // Once a group turns hits off, no group below it can turn them back on.
        hittable = hittable && g->blocksRaycasts;
    }
    // Added before the children, so they are drawn over it and hit before it. A zero or negative
    // scale on either axis makes it unhittable.
    S().items.push_back(
        {go, shown, alpha, hittable && map.scale.x > 0 && map.scale.y > 0, clip, map.scale.x});
    Rect childParent = r;
    // Comes after the view's own item was added, so the view keeps the outer clip and only its
    // content is clipped to it and moved by the scroll offset.
    if (auto* sv = go->GetComponent<ScrollView>()) {
        clip = shown;
        childParent.x += sv->scrollOffset.x;
        childParent.y += sv->scrollOffset.y;
    }
    for (Transform* c : go->transform()->children())
        Walk(c->gameObject(), childParent, alpha, hittable, clip, map);
}

// Climbs from the object to the nearest enabled handler, so a hit on a button's label finds the
// button. The owner is written only when one is found; it is returned as a Component because that
// is what the press reference stores.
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
    // A zero or negative size is ignored, so the layout keeps dividing up the last usable one.
    if (p.x > 0 && p.y > 0) S().screen = p;
}
Vec2 UiSystem::ScreenSize() {
    return S().screen;
}
float UiSystem::ScaleFactor() {
    return S().scale > 0 ? S().scale : 1;
}
Vec2 UiSystem::ScreenToCanvas(Vec2 p) {
    // Only scales, without flipping y, so positions passed in must be measured from the bottom of
    // the screen like the canvas itself.
    return {p.x / ScaleFactor(), p.y / ScaleFactor()};
}
Vec2 UiSystem::CanvasToScreen(Vec2 c) {
    return {c.x * ScaleFactor(), c.y * ScaleFactor()};
}

Vec3 UiSystem::WorldToCanvas(Vec3 world) {
    render::Camera* cam = render::Camera::main();
    // Without a camera the depth is -1, which tells the caller that the point cannot be placed.
    if (!cam) return {0, 0, -1};
    const Vec3 s = cam->WorldToScreenPoint(world, S().screen);
    return {s.x / ScaleFactor(), s.y / ScaleFactor(), s.z};
}

const std::vector<DrawItem>& UiSystem::Layout() {
    State& s = S();
    // The returned reference is to this same list, so the next call replaces what an earlier
    // caller still holds.
    s.items.clear();
    bool scaleSet = false;
    const auto layOut = [&](GameObject* go) {
        auto* canvas = go->GetComponent<Canvas>();
        if (!canvas || !go->activeInHierarchy()) return;
        // Nested canvases are laid out by their parent canvas.
        for (Transform* t = go->transform()->parent(); t; t = t->parent())
            if (t->gameObject()->GetComponent<Canvas>()) return;
        const float f = canvas->ScaleFactor(s.screen);
        // The first canvas laid out sets the shared scale that the conversions and drawing use.
        if (!scaleSet) s.scale = f, scaleSet = true;
        // The canvas covers the screen in its own units: 1920 pixels at a factor of 1.5 make 1280
        // units.
        Rect r{0, 0, s.screen.x / f, s.screen.y / f};
        Walk(go, r, 1, true, r, ScaleMap{});
    };
    // One canvas (the game's case) needs no search of the world; with several, the walk over
    // the hierarchy keeps their drawing order.
    const auto& canvases = Canvas::All();
    if (canvases.size() == 1) {
        GameObject* go = canvases.front()->gameObject();
        if (go && canvases.front()->IsAlive() && go->IsAlive()) layOut(go);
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
        // The object may have been switched off since the last layout, so this is checked again.
        if (!it->hittable || !it->object->activeInHierarchy()) continue;
        auto* g = it->object->GetComponent<Graphic>();
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        // Both tests are needed: an entry scrolled out of its view still has a rectangle there but
        // lies outside the clip.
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
            // The path must start at a root object. If a root of that name lacks the rest of the
            // path, the search goes on to the next root with the same name; the first match is
            // kept.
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

namespace {
void Tap(GameObject* go, IPointerHandler* h) {
    PointerEventData e;
    if (auto* rt = go->GetComponent<RectTransform>())
        e.position = UiSystem::CanvasToScreen(rt->rect().center());
    // The same order as a real press and release, so handlers that track their state between calls
    // behave alike.
    h->OnPointerDown(e);
    h->OnPointerUp(e);
    h->OnPointerClick(e);
}
}  // namespace

bool UiSystem::Click(const std::string& path) {
    GameObject* go = Find(path);
    if (!go) {
        Log::Error(std::string(kNotFound) + path + "'.");
        return false;
    }
    Component* owner = nullptr;
    // Whether something covers the widget does not matter here; it only has to be active and have
    // a handler.
    IPointerHandler* h = go->activeInHierarchy() ? HandlerOf(go, &owner) : nullptr;
    if (!h) {
        Log::Warning(std::string(kNotClickable) + path + "'.");
        return false;
    }
    Tap(go, h);
    return true;
}

bool UiSystem::ClickIfVisible(const std::string& path) {
    GameObject* go = Find(path);
    if (!go) {
        Log::Error(std::string(kNotFound) + path + "'.");
        return false;
    }
    auto* rt = go->GetComponent<RectTransform>();
    Component* owner = nullptr;
    IPointerHandler* h = go->activeInHierarchy() && rt ? HandlerOf(go, &owner) : nullptr;
    if (!h) return false;
    // Refreshes the rectangles, so the centre tested next is where the widget is now.
    Layout();
    GameObject* hit = HitTest(CanvasToScreen(rt->rect().center()));
    Component* hitOwner = nullptr;
    // Handlers are compared, not objects, so hitting a child such as the label still counts, while
    // another widget on top makes this return false.
    if (!hit || HandlerOf(hit, &hitOwner) != h) return false;
    Log::Info(std::string(kTapped) + path + "'.");
    Tap(go, h);
    return true;
}

namespace {
// The pointer's press and release of this frame, latched from the input's edges so that a click
// pressed and released between two frames still arrives as a press followed by a release.
struct PointerFrame {
    Vec2 pos;
    bool down = false;
    bool pressed = false;
    bool released = false;
};

PointerFrame ReadPointer() {
    PointerFrame f{Input::mousePosition(), Input::GetMouseButton(0), Input::GetMouseButtonDown(0),
                   Input::GetMouseButtonUp(0)};
    const auto& touches = Input::touches();
    // The first touch replaces the mouse entirely; in the frame it ends or is cancelled it counts
    // as released and no longer down.
    if (!touches.empty()) {
        const Input::Touch& t = touches.front();
        f.pos = t.position;
        f.released = t.phase == Input::Touch::Ended || t.phase == Input::Touch::Canceled;
        f.down = !f.released;
        f.pressed = t.phase == Input::Touch::Began;
    }
    return f;
}

void PressAt(State& s, const PointerEventData& e) {
    s.pressed.Reset();
    if (GameObject* hit = UiSystem::HitTest(e.position)) {
        Component* owner = nullptr;
        if (IPointerHandler* h = HandlerOf(hit, &owner)) {
            s.pressed = owner;
            h->OnPointerDown(e);
        }
    }
}

void ReleaseAt(State& s, const PointerEventData& e) {
    // The reference gives no handler if nothing took the press, and then nothing is sent. It is
    // reset before the calls, so a handler never sees the old press still standing.
    auto* h = dynamic_cast<IPointerHandler*>(s.pressed.Get());
    s.pressed.Reset();
    if (!h) return;
    h->OnPointerUp(e);
    Component* owner = nullptr;
    GameObject* hit = UiSystem::HitTest(e.position);
    // A click needs the release to land on the handler that took the press; dragging off a button
    // and letting go gives only the release.
    if (hit && HandlerOf(hit, &owner) == h) h->OnPointerClick(e);
}
}  // namespace

void UiSystem::FrameBegin(float) {
    State& s = S();
    Layout();
    const PointerFrame f = ReadPointer();
    PointerEventData e{f.pos, {f.pos.x - s.lastPointer.x, f.pos.y - s.lastPointer.y}, 0};
    bool held = s.pointerDown;
    // A press held from before ends first when it was released (and maybe pressed again).
    if (held && (f.released || !f.down)) {
        ReleaseAt(s, e);
        held = false;
    }
    // A release and new press within one frame first ends the old press above and then starts one
    // here. A tap that began and ended between frames has pressed set and down clear, so it starts
    // here and is released just below.
    const bool pressedNow = !held && (f.pressed || f.down);
    if (pressedNow) PressAt(s, e);
    if (pressedNow && !f.down) {
        ReleaseAt(s, e);
    } else if (held && s.pressed && (e.delta.x != 0 || e.delta.y != 0)) {
        if (auto* h = dynamic_cast<IPointerHandler*>(s.pressed.Get())) h->OnDrag(e);
    }
    s.pointerDown = f.down;
    s.lastPointer = f.pos;
}

void UiSystem::PreLateUpdate(float) {
    Tweens::Update();
}

void UiSystem::SceneChanged() {
    // The pointer's down state is kept, so a finger held through a scene change does not count as
    // a new press in the new scene.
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
