#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/culling.hpp"
#include "engine/render/enabled_list.hpp"
#include "engine/scene/component.hpp"

namespace eng::render {

// A flat-coloured material; transparent ones are blended after the opaque pass, far to near.
struct Material {
    Color color = Color::White();
    bool transparent = false;
};

enum class PrimitiveType { Cube, Sphere, Capsule, Plane };

// Base of the renderers that draw geometry placed by their transform. The world matrix and the
// world bounding sphere are cached: read again only when the transform or a parent has moved, or
// the local bounds changed, since they were last read.
class GeometryRenderer : public Component {
  public:
    const Mat4& worldMatrix();
    Sphere worldBounds();
    // The bounds in the renderer's own space.
    virtual Sphere localBounds() = 0;

  private:
    void Refresh();
    Mat4 world_;
    Sphere local_, bounds_;
    uint64_t seen_ = 0;
    bool read_ = false;
};

// Draws one built-in shape (unit size; scaled by the transform).
class PrimitiveRenderer : public GeometryRenderer {
  public:
    PrimitiveType shape = PrimitiveType::Cube;
    Material material;

    void OnEnable() override { entry_.Join(this); }
    void OnDisable() override { entry_.Leave(); }
    Sphere localBounds() override;

  private:
    EnabledList<PrimitiveRenderer>::Entry entry_;
};

// Draws an indexed triangle mesh given in object space.
class MeshRenderer : public GeometryRenderer {
  public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // computed per face when empty
    std::vector<unsigned> indices;
    Material material;
    // Bumped whenever the data changes, so the uploaded copy and the bounds are refreshed.
    int version = 0;

    void OnEnable() override { entry_.Join(this); }
    void OnDisable() override { entry_.Leave(); }
    Sphere localBounds() override;

  private:
    EnabledList<MeshRenderer>::Entry entry_;
    Sphere meshBounds_;
    int boundsVersion_ = -1;
};

// The one directional light: shines along its transform's forward axis. The ambient light is
// the scene's RenderSettings'.
class DirectionalLight : public Component {
  public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;

    void OnEnable() override { entry_.Join(this); }
    void OnDisable() override { entry_.Leave(); }

  private:
    EnabledList<DirectionalLight>::Entry entry_;
};

// A heightfield of resolution x resolution samples over size.x by size.z metres, heights in
// 0..1 times size.y; grass blades are scattered at grassDensity blades per square metre.
class Terrain : public Component {
  public:
    static constexpr int kMaxResolution = 4097;
    int resolution = 2;
    Vec3 size{100, 10, 100};
    std::vector<float> heights;  // resolution*resolution values, row by row (z rows)
    Color color{0.35f, 0.5f, 0.25f, 1};
    float grassDensity = 0;
    int version = 0;
    // Height in world units at a local (x, z), bilinear.
    float SampleHeight(float x, float z) const;

    void OnEnable() override { entry_.Join(this); }
    void OnDisable() override { entry_.Leave(); }

  private:
    EnabledList<Terrain>::Entry entry_;
};

// Colour adjustment applied to the whole frame (the camera's post effect).
class ColorAdjustments : public Component {
  public:
    float postExposure = 0;  // stops
    float contrast = 0;      // -100..100
    float saturation = 0;    // -100..100
    Color colorFilter = Color::White();

    void OnEnable() override { entry_.Join(this); }
    void OnDisable() override { entry_.Leave(); }

  private:
    EnabledList<ColorAdjustments>::Entry entry_;
};

}  // namespace eng::render
