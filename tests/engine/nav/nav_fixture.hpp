#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_settings.hpp"

namespace navtest {

using eng::NavGeometry;
using eng::Quat;
using eng::Vec2;
using eng::Vec3;

// A 40 m square floor at y 0 with a 2 m high wall along z 0 from x -20 to x 12, leaving a gap
// from x 12 to x 20.
inline NavGeometry WallWorld() {
    NavGeometry g;
    g.AddGrid({0, 0, 0}, {40, 40}, 8);
    g.AddBox({-4, 1, 0}, {32, 2, 1});
    return g;
}

// Two 10 m platforms (z -5..5 and z 9..19) with a 4 m gap between them.
inline NavGeometry TwoPlatforms() {
    NavGeometry g;
    g.AddGrid({0, 0, 0}, {10, 10}, 2);
    g.AddGrid({0, 0, 14}, {10, 10}, 2);
    return g;
}

// Smallest xz distance between the segment a-b and the rectangle [min, max] (sampled).
inline float SegmentRectDistance(Vec3 a, Vec3 b, Vec2 min, Vec2 max) {
    float best = 1e9f;
    for (int i = 0; i <= 200; ++i) {
        const float t = static_cast<float>(i) / 200.0f;
        const float x = a.x + (b.x - a.x) * t, z = a.z + (b.z - a.z) * t;
        const float dx = std::max({min.x - x, 0.0f, x - max.x}),
                    dz = std::max({min.y - z, 0.0f, z - max.y});
        best = std::min(best, std::sqrt(dx * dx + dz * dz));
    }
    return best;
}

inline float FlatDistance(Vec3 a, Vec3 b) {
    return Vec3{a.x - b.x, 0, a.z - b.z}.Length();
}

}  // namespace navtest
