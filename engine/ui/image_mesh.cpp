/*
 * Turns one interface image into textured triangles and appends them to the caller's vector.
 * BuildImageMesh picks a path by image type and fill; the plain and filled paths work in unit
 * coordinates, which At turns into screen and texture positions together. Winding is not uniform:
 * plain rectangles run anticlockwise on screen, sliced cells clockwise, and radial fans follow
 * their sweep.
 */
#include "engine/ui/image_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::ui {
namespace {

// A point of the image in rectangle units: (0, 0) bottom-left, (1, 1) top-right.
struct Unit {
    float x, y;
};

// Unit y points up while screen y grows downwards, so p.y = 0 gives the bottom edge, y1 with v1.
MeshVertex At(const ImageQuad& q, Unit p) {
    return {q.x0 + (q.x1 - q.x0) * p.x, q.y1 + (q.y0 - q.y1) * p.y, q.u0 + (q.u1 - q.u0) * p.x,
            q.v1 + (q.v0 - q.v1) * p.y};
}

void AddRect(const ImageQuad& q, Unit a, Unit b, std::vector<MeshVertex>& out) {
    const MeshVertex v[4] = {At(q, a), At(q, {b.x, a.y}), At(q, b), At(q, {a.x, b.y})};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back(v[i]);
}

void Straight(const Image& img, float f, const ImageQuad& q, std::vector<MeshVertex>& out) {
    // Origin 1 keeps the right or top end, other values the left or bottom: f = 0.25 keeps 0.75 to
    // 1, or else 0 to 0.25.
    const bool fromEnd = img.fillOrigin == 1;
    if (img.fillMethod == FillMethod::Horizontal)
        AddRect(q, {fromEnd ? 1 - f : 0, 0}, {fromEnd ? 1 : f, 1}, out);
    else
        AddRect(q, {0, fromEnd ? 1 - f : 0}, {1, fromEnd ? 1 : f}, out);
}

// Where a ray from the centre at `angle` (radians, anticlockwise from +x) leaves the square.
Unit OnEdge(double angle) {
    const double dx = std::cos(angle), dy = std::sin(angle);
    // Stretches the direction until its longer part is 0.5, half the square's side. That part is
    // at least about 0.707 beforehand, so the divisor is never zero; 45° gives the corner (1, 1).
    const double t = 0.5 / std::max(std::abs(dx), std::abs(dy));
    return {static_cast<float>(0.5 + dx * t), static_cast<float>(0.5 + dy * t)};
}

// A fan round the centre from the origin side, through every corner the sweep passes.
void Radial(const Image& img, float f, const ImageQuad& q, std::vector<MeshVertex>& out) {
    constexpr double kPi = std::numbers::pi;
    const double start = (std::clamp(img.fillOrigin, 0, 3) - 1) * kPi / 2;  // bottom, right, ...
    const double dir = img.fillClockwise ? -1 : 1;
    const double sweep = f * 2 * kPi;
    std::vector<Unit> rim{OnEdge(start)};
    // The corners lie at odd multiples of 45° from the start's side.
    for (double corner = kPi / 4; corner < sweep; corner += kPi / 2)
        rim.push_back(OnEdge(start + dir * corner));
    // The loop stops short of the sweep, so an end right on a corner is added once. f = 0.25
    // passes one corner: three rim points, two triangles.
    rim.push_back(OnEdge(start + dir * sweep));
    const MeshVertex centre = At(q, {0.5f, 0.5f});
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        out.push_back(centre);
        out.push_back(At(q, rim[i]));
        out.push_back(At(q, rim[i + 1]));
    }
}

// Nine rectangles: the corners at border size, the edges stretched one way, the middle both.
void Sliced(const ImageQuad& q, std::vector<MeshVertex>& out) {
    const float w = q.x1 - q.x0, h = q.y1 - q.y0;
    // Borders of 80 and 120 in a width of 100 shrink by 0.5 to 40 and 60, leaving no middle
    // column.
    const float sx = q.border.x + q.border.z > w ? w / (q.border.x + q.border.z) : 1;
    const float sy = q.border.y + q.border.w > h ? h / (q.border.y + q.border.w) : 1;
    const float xs[4] = {q.x0, q.x0 + q.border.x * sx, q.x1 - q.border.z * sx, q.x1};
    // Rows run from the top down, so the top border (w) comes before the bottom one (y).
    const float ys[4] = {q.y0, q.y0 + q.border.w * sy, q.y1 - q.border.y * sy, q.y1};
    const float us[4] = {q.u0, q.u0 + q.borderUv.x, q.u1 - q.borderUv.z, q.u1};
    const float vs[4] = {q.v0, q.v0 + q.borderUv.w, q.v1 - q.borderUv.y, q.v1};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (xs[c + 1] <= xs[c] || ys[r + 1] <= ys[r]) continue;
            const MeshVertex v[4] = {{xs[c], ys[r], us[c], vs[r]},
                                     {xs[c + 1], ys[r], us[c + 1], vs[r]},
                                     {xs[c + 1], ys[r + 1], us[c + 1], vs[r + 1]},
                                     {xs[c], ys[r + 1], us[c], vs[r + 1]}};
            for (int i : {0, 1, 2, 0, 2, 3})
                out.push_back(v[i]);
        }
    }
}

}  // namespace

void BuildImageMesh(const Image& img, const ImageQuad& q, std::vector<MeshVertex>& out) {
    if (!(q.x1 > q.x0) || !(q.y1 > q.y0)) return;
    if (img.type == ImageType::Sliced) return Sliced(q, out);
    float f = 1;
    // NaN would fail both range tests below and spread into the positions, so it counts as empty.
    if (img.type == ImageType::Filled)
        f = std::isnan(img.fillAmount) ? 0 : std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    if (f >= 1) return AddRect(q, {0, 0}, {1, 1}, out);
    if (img.fillMethod == FillMethod::Radial360) return Radial(img, f, q, out);
    Straight(img, f, q, out);
}

}  // namespace eng::ui
