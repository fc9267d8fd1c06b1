#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace eng::render {

// A flat-coloured material; transparent ones are blended after the opaque pass, far to near.
struct Material {
    Color color = Color::White();
    bool transparent = false;
};

enum class PrimitiveType { Cube, Sphere, Capsule, Plane };

// Draws one built-in shape (unit size; scaled by the transform).
class PrimitiveRenderer : public Component {
  public:
    PrimitiveType shape = PrimitiveType::Cube;
    Material material;
};

// Draws an indexed triangle mesh given in object space.
class MeshRenderer : public Component {
  public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // computed per face when empty
    std::vector<unsigned> indices;
    Material material;
    // Bumped whenever the data changes, so the uploaded copy is refreshed.
    int version = 0;
};

// The one directional light: shines along its transform's forward axis. The ambient light is
// the scene's RenderSettings'.
class DirectionalLight : public Component {
  public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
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
};

// Colour adjustment applied to the whole frame (the camera's post effect).
class ColorAdjustments : public Component {
  public:
    float postExposure = 0;  // stops
    float contrast = 0;      // -100..100
    float saturation = 0;    // -100..100
    Color colorFilter = Color::White();
};

}  // namespace eng::render
