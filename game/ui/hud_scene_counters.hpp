#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/singleton.hpp"
#include "game/ui/ui_bar.hpp"

namespace eng::ui {
class Image;
class RectTransform;
class Text;
}  // namespace eng::ui
class StorageHeap;

// The interface layer on which the scene's counters are drawn: it builds one label a counter from
// its text or bar layout (files under ui/, read once), as a child of its own object, which spans
// the screen. A layout that cannot be read is logged once and its labels are not made.
class CounterLabels : public Singleton<CounterLabels> {
  public:
    static constexpr const char* kNoLayout = "CounterLabels: no counter layout ";
    std::string textLayout;
    std::string barLayout;
    // A new label of the text or the bar layout, or null without that layout.
    eng::GameObject* MakeLabel(bool bar);

  protected:
    void OnSingletonInitialize() override {}
    void OnSingletonDestroy() override {}

  private:
    struct Layout {
        bool read = false;
        bool usable = false;
        eng::Json node;
    };
    const Layout& Read(const std::string& file, Layout& layout);
    Layout text_, bar_;
};

// A scene counter's label on the counter layer: a copy made when the counter starts and destroyed
// with it. Each frame it stands at the counter's point projected through the main camera, hidden
// while that point is behind the camera or the counter is not to be seen.
class ProjectedLabel {
  public:
    ProjectedLabel() = default;
    ProjectedLabel(const ProjectedLabel&) = delete;
    ProjectedLabel& operator=(const ProjectedLabel&) = delete;
    ~ProjectedLabel() { Release(); }

    // Takes a copy from the layer; false when no layer or template is loaded.
    bool Make(bool bar);
    void Release();
    void Place(eng::Vec3 world, bool wanted);
    eng::GameObject* Object() const { return label_.Get(); }
    bool Shown() const;
    // Where it stands on the canvas (origin bottom-left, canvas units).
    eng::Vec2 Position() const;
    eng::ui::Text* Text() const;
    // The bar template's fill image (its child "Fill").
    eng::ui::Image* Fill() const;

  private:
    eng::Ref<eng::GameObject> label_;
    eng::Ref<eng::ui::RectTransform> rect_;
};

// The base of the storages' counters in the scene: owns the counter's label on the counter layer
// and places it over the counter every frame while `IsSeen` holds.
class SceneCounter : public eng::Component {
  public:
    const ProjectedLabel& Label() const { return label; }
    void LateUpdate() override;
    void OnDestroy() override { label.Release(); }

  protected:
    // The player's location lets the counter be seen; it also turns the counter to the camera.
    virtual bool IsSeen(int location) = 0;
    ProjectedLabel label;
};

// A storage's counter: all food storages' "cur\max", turned to the camera while the player is in
// one of `storageMask`'s rooms.
class FoodCounter : public SceneCounter {
  public:
    eng::Ref<eng::ui::Text> counterText;
    int storageMask = 68;
    std::vector<eng::Ref<StorageHeap>> heaps;
    void Start() override;
    void WriteText();

  protected:
    bool IsSeen(int location) override;

  private:
    eng::ConnectionList connections_;
};

// A heap's fill bar in the scene, turned to the camera in the hole rooms.
class FoodHeapCounter : public SceneCounter {
  public:
    Tolmek::UI_Bar bar;
    eng::Ref<StorageHeap> heap;
    int storageMask = 238;
    void Start() override;

  protected:
    bool IsSeen(int location) override;

  private:
    eng::Connection changed_;
};

// A heap's "cur\max" in the scene; in the hole rooms it faces the camera mirrored through itself.
class HeapCounter : public SceneCounter {
  public:
    eng::Ref<eng::ui::Text> counterText;
    eng::Ref<StorageHeap> heap;
    int outsideMask = 17;
    void Start() override;

  protected:
    bool IsSeen(int location) override;

  private:
    eng::Connection changed_;
};
