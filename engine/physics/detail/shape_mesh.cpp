/*
 * Builds coarse triangle meshes of boxes and capsules by appending to vertex and index lists that
 * may already hold other meshes. Each builder notes the list sizes on entry, so its indices refer
 * to its own vertices and earlier triangles stay untouched. It emits triangles without caring
 * about their winding and lets FaceOutwards correct them at the end, which works because both
 * shapes are convex around their center.
 */
#include "engine/physics/detail/shape_mesh.hpp"

#include <algorithm>
#include <cmath>

namespace eng::detail {
namespace {

// Turns every triangle appended from `firstIndex` on so that it faces away from `inside`.
void FaceOutwards(Vec3 inside, const std::vector<Vec3>& verts, std::vector<int>& indices,
                  size_t firstIndex) {
    // Stepping by three assumes that firstIndex is the start of a triangle; an incomplete group at
    // the end is ignored.
    for (size_t i = firstIndex; i + 2 < indices.size(); i += 3) {
        Vec3 a = verts[static_cast<size_t>(indices[i])],
             b = verts[static_cast<size_t>(indices[i + 1])],
             c = verts[static_cast<size_t>(indices[i + 2])];
        Vec3 n = Cross(b - a, c - a);
        // The normal is compared with the direction from `inside` to the centroid. With `inside`
        // at the origin, a triangle at x = 1 with normal (-1, 0, 0) gives -1, and swapping two
        // corners reverses it.
        if (Dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
}

Vec3 Axis(int i) {
    return i == 0 ? Vec3::Right() : (i == 1 ? Vec3::Up() : Vec3::Forward());
}

}  // namespace

void AppendBoxMesh(Vec3 center, Vec3 size, std::vector<Vec3>& verts, std::vector<int>& indices) {
    const int base = static_cast<int>(verts.size());
    const size_t firstIndex = indices.size();
    const Vec3 h = size * 0.5f;
    // Bits 0, 1 and 2 of the corner number choose the sign of x, y and z, so corner 5 is (+h.x,
    // -h.y, +h.z).
    for (int i = 0; i < 8; ++i)
        verts.push_back(center +
                        Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Each face: the four corners whose bit `axis` equals `side`.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // Neighbouring corners in q differ in one bit, so they run around the face without
            // crossing it. For axis 0 and side 1 they are 1, 3, 7 and 5.
            int q[4], n = 0;
            const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
            const int fixed = side ? (1 << axis) : 0;
            q[n++] = fixed;
            q[n++] = fixed | u;
            q[n++] = fixed | u | v;
            q[n++] = fixed | v;
            indices.insert(indices.end(), {base + q[0], base + q[1], base + q[2], base + q[0],
                                           base + q[2], base + q[3]});
        }
    FaceOutwards(center, verts, indices, firstIndex);
}

void AppendCapsuleMesh(Vec3 center, float radius, float height, int axis, std::vector<Vec3>& verts,
                       std::vector<int>& indices) {
    constexpr int kSegments = 8;
    constexpr int kHalfRings = 3;  // latitude steps per hemisphere
    axis = std::clamp(axis, 0, 2);
    const Vec3 up = Axis(axis), a = Axis((axis + 1) % 3), b = Axis((axis + 2) % 3);
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height of 1 gives
    // 0, which leaves a sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    const int base = static_cast<int>(verts.size());
    const size_t firstIndex = indices.size();
    // Rings from the bottom pole to the top pole; the equator appears twice when there is a
    // cylinder between the caps.
    std::vector<std::pair<float, float>> rings;  // (latitude, axial offset)
    // Latitudes go from -90 to 90 degrees in steps of 30, giving 7 rings, or 8 when the equator is
    // doubled.
    for (int i = -kHalfRings; i <= kHalfRings; ++i) {
        float lat = static_cast<float>(i) * (mathf::kPi * 0.5f) / kHalfRings;
        if (i == 0 && half > 0) {
            rings.push_back({0.0f, -half});
            rings.push_back({0.0f, half});
        } else {
            rings.push_back({lat, i < 0 ? -half : half});
        }
    }
    const int ringCount = static_cast<int>(rings.size());
    verts.push_back(center + up * (-radius - half));  // bottom pole
    // The first and last rings are the poles. They get one vertex each outside this loop, so no
    // ring collapses into coinciding points.
    for (int r = 1; r < ringCount - 1; ++r) {
        const float lat = rings[static_cast<size_t>(r)].first;
        const float off = rings[static_cast<size_t>(r)].second;
        for (int s = 0; s < kSegments; ++s) {
            float lon = static_cast<float>(s) * 2.0f * mathf::kPi / kSegments;
            Vec3 dir = a * (std::cos(lat) * std::cos(lon)) + b * (std::cos(lat) * std::sin(lon)) +
                       up * std::sin(lat);
            verts.push_back(center + dir * radius + up * off);
        }
    }
    const int top = static_cast<int>(verts.size()) - base;
    verts.push_back(center + up * (radius + half));  // top pole
    // Valid for rings 1 to ringCount - 2, as the bottom pole sits at base. The modulo joins the
    // last segment to the first.
    auto ring = [&](int r, int s) { return base + 1 + (r - 1) * kSegments + (s % kSegments); };
    for (int s = 0; s < kSegments; ++s) {
        indices.insert(indices.end(), {base, ring(1, s), ring(1, s + 1)});
        indices.insert(indices.end(),
                       {base + top, ring(ringCount - 2, s), ring(ringCount - 2, s + 1)});
    }
    // Joins neighbouring rings with two triangles per segment and stops before the top pole, whose
    // fan is already made.
    for (int r = 1; r + 1 < ringCount - 1; ++r)
        for (int s = 0; s < kSegments; ++s)
            indices.insert(indices.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1),
                                           ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
    FaceOutwards(center, verts, indices, firstIndex);
}

}  // namespace eng::detail
