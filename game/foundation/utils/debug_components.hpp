#pragma once

#include <string>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

namespace eng::ui {
class Text;
}

// A developer frame-rate counter: it smooths the frame time and, once a second, writes the frame
// rate to the first text label among its children. Switched off (`debug` false) it deactivates
// its own object when it starts. Frames with a zero frame time (a paused game) change nothing.
class DG_FPS : public eng::Component {
  public:
    bool debug = true;
    float fps = 0.0f;

    void Start() override;
    void Update() override;

    // The label text of a frame rate: rounded to two decimals (halves to even), no trailing zeros.
    static std::string FormatFps(float value);

    static constexpr float kSmoothing = 0.1f;
    static constexpr float kRefreshSeconds = 1.0f;

  private:
    float smoothedDeltaTime = 0.0f;
    float cooldown = 0.0f;
    eng::Ref<eng::ui::Text> label;
};

// A developer marker: a sphere of `radius` around the object, drawn only by the authoring tool's
// scene view (as a wire frame when `isWire` is set). Nothing happens in the game.
class DBG_Sphere : public eng::Component {
  public:
    float radius = 1.0f;
    eng::Color col{1, 0, 0, 1};
    bool isWire = false;
};

// Markers of the debug-drawing kit. They draw only in the authoring tool and do nothing in the
// game.
class DebugBase : public eng::Component {
  public:
    ~DebugBase() override = 0;
};
inline DebugBase::~DebugBase() = default;

class DG_Attach : public DebugBase {
  public:
    enum class AttachType { Raycast = 0, Boxcast = 1 };
    AttachType attachType = AttachType::Raycast;
};
class DG_Box : public DebugBase {};
class DG_Raycast : public DebugBase {};
class DG_Sphere : public DebugBase {};

// Marks where the authoring tool places navigation links; the layer mask limits the geometry it
// considers. Nothing happens in the game.
class NavMeshLinkPlacer : public eng::Component {
  public:
    int layerMask = -1;
};
