#pragma once

#include "engine/core/math.hpp"
#include "engine/render/enabled_list.hpp"
#include "engine/scene/component.hpp"

namespace eng::render {

// A perspective camera looking along its transform's forward axis.
class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 500;
    Color backgroundColor{0.45f, 0.62f, 0.8f, 1};
    int depth = 0;

    // The enabled camera tagged "MainCamera", else the first enabled camera; null without one.
    static Camera* main();

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Pixels (origin bottom-left) and z = distance in front of the camera (negative behind).
    Vec3 WorldToScreenPoint(Vec3 world, Vec2 screen) const;

    void OnEnable() override { entry_.Join(this); }
    void OnDisable() override { entry_.Leave(); }

  private:
    EnabledList<Camera>::Entry entry_;
};

}  // namespace eng::render
