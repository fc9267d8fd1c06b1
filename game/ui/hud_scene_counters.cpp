/*
 * Keeps screen labels over the storages in the scene. At Start each counter has CounterLabels
 * build a label, adopts its text or fill image if none was set, subscribes to change events and
 * writes the first value. After that two paths run apart: events rewrite the content, while
 * LateUpdate asks IsSeen, which also turns the counter, and then moves or hides the label. The
 * CounterLabels instance must exist by Start, since the counters do not try again later.
 */
#include "game/ui/hud_scene_counters.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/reference_scope.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/hud_common.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/storage_heap.hpp"

namespace {
constexpr const char* kFill = "Fill";

bool CameraPosition(eng::Vec3& out) {
    eng::render::Camera* camera = eng::render::Camera::main();
    if (!camera) return false;
    out = camera->transform()->position();
    return true;
}
// Turns `t` so that it faces `point`.
void Face(eng::Transform* t, eng::Vec3 point) {
    // LookAt needs a direction, so a point within 1e-5 of the transform is ignored.
    if ((point - t->position()).Length() > 1e-5f) t->LookAt(point);
}
// Whether the location lies in `mask`; when it does, `t` is turned to the camera.
bool FacingIn(eng::Transform* t, int location, int mask) {
    eng::Vec3 cam;
    const bool seen = (location & mask) != 0;
    // With no main camera the counter stays unturned but still counts as seen.
    if (seen && CameraPosition(cam)) Face(t, cam);
    return seen;
}
}  // namespace

const CounterLabels::Layout& CounterLabels::Read(const std::string& file, Layout& layout) {
    if (layout.read) return layout;
    // Set before the attempt, so a file that fails is neither read nor logged again.
    layout.read = true;
    std::string err;
    layout.usable = !file.empty() && eng::Content::ReadJson("ui/" + file, layout.node, err);
    if (!layout.usable) eng::Log::Error(std::string(kNoLayout) + "'" + file + "': " + err);
    return layout;
}

eng::GameObject* CounterLabels::MakeLabel(bool bar) {
    const std::string& file = bar ? barLayout : textLayout;
    const Layout& layout = Read(file, bar ? bar_ : text_);
    if (!layout.usable) return nullptr;
    eng::ReferenceScope refs("ui/" + file);
    eng::GameObject* go = eng::ui::UiLayout::BuildNode(layout.node, gameObject(), file);
    if (!go) return nullptr;
    refs.AddTop(go);
    refs.Resolve();
    return go;
}

bool ProjectedLabel::Make(bool bar) {
    // The old label goes first, so a repeated call cannot leave two, and a failed one leaves none.
    Release();
    CounterLabels* layer = CounterLabels::Instance();
    eng::GameObject* go = layer ? layer->MakeLabel(bar) : nullptr;
    if (!go) return false;
    label_ = go;
    rect_ = go->GetComponent<eng::ui::RectTransform>();
    // Both anchors sit in the parent's bottom-left corner, so that anchoredPosition can take
    // canvas coordinates directly.
    if (rect_) rect_->anchorMin = rect_->anchorMax = {0, 0};
    hud::SetActive(go, false);
    return true;
}

void ProjectedLabel::Release() {
    if (label_) eng::Object::Destroy(label_.Get());
    label_.Reset();
    rect_.Reset();
}

void ProjectedLabel::Place(eng::Vec3 world, bool wanted) {
    if (!label_) return;
    // An unwanted label gets z = -1 and so fails the same test as a point behind the camera.
    const eng::Vec3 p = wanted ? eng::ui::UiSystem::WorldToCanvas(world) : eng::Vec3{0, 0, -1};
    const bool shown = p.z > 0;
    hud::SetActive(label_, shown);
    if (shown && rect_) rect_->anchoredPosition = {p.x, p.y};
}

bool ProjectedLabel::Shown() const {
    return label_ && label_->activeSelf();
}

eng::Vec2 ProjectedLabel::Position() const {
    return rect_ ? rect_->anchoredPosition : eng::Vec2{};
}

eng::ui::Text* ProjectedLabel::Text() const {
    return label_ ? label_->GetComponentInChildren<eng::ui::Text>(true) : nullptr;
}

eng::ui::Image* ProjectedLabel::Fill() const {
    eng::Transform* fill = label_ ? label_->transform()->Find(kFill) : nullptr;
    return fill ? fill->gameObject()->GetComponent<eng::ui::Image>() : nullptr;
}

void SceneCounter::LateUpdate() {
    // IsSeen runs even when no label was made, so the counter still turns.
    label.Place(transform()->position(), IsSeen(hud::CurLocation()));
}

void FoodCounter::Start() {
    if (label.Make(false) && !counterText) counterText = label.Text();
    for (auto& h : heaps)
        if (h) connections_ += h->ChangeHeapCountEvent.Connect([this] { WriteText(); });
    // The events only bring later changes, so the first value is written here.
    WriteText();
    if (HolesManager* h = hud::Holes())
        connections_ += h->ChangeResourcesEvent.Connect([this] { WriteText(); });
}

void FoodCounter::WriteText() {
    if (HolesManager* h = hud::Holes())
        hud::SetText(counterText, hud::CountText(h->CurStoragesFood(), h->MaxFood()));
}

bool FoodCounter::IsSeen(int location) {
    return FacingIn(transform(), location, storageMask);
}

void FoodHeapCounter::Start() {
    // Make stands first in the test so that the label is built even when a fill image was already
    // set.
    if (label.Make(true) && !bar.mainFillImage) {
        bar.mainFillImage = label.Fill();
        bar.MainBarObject = label.Object();
    }
    if (!heap) return;
    const auto fill = [this] {
        // Guards the division: a maximum of 0 leaves the bar as it is, while 3 of 12 fills it to
        // 0.25.
        if (heap && heap->MaxCount() > 0)
            bar.SetValueInstant(static_cast<float>(heap->CurCount()) / heap->MaxCount());
    };
    changed_ = heap->ChangeHeapCountEvent.Connect(fill);
    fill();
}

bool FoodHeapCounter::IsSeen(int location) {
    return FacingIn(transform(), location, storageMask);
}

void HeapCounter::Start() {
    if (label.Make(false) && !counterText) counterText = label.Text();
    if (!heap) return;
    const auto write = [this] {
        if (heap) hud::SetText(counterText, hud::CountText(heap->CurCount(), heap->MaxCount()));
    };
    changed_ = heap->ChangeHeapCountEvent.Connect(write);
    write();
}

bool HeapCounter::IsSeen(int location) {
    eng::Vec3 cam;
    const bool seen = (location & outsideMask) == 0;
    if (!seen || !CameraPosition(cam)) return seen;
    const eng::Vec3 p = transform()->position();
    // Reflects the camera through the counter in x and z but keeps its height: a counter at x = 5
    // with the camera at x = 2 looks towards x = 8.
    Face(transform(), eng::Vec3{2 * p.x - cam.x, cam.y, 2 * p.z - cam.z});
    return seen;
}
