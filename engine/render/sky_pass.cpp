#include "engine/render/sky_pass.hpp"

#include "engine/render/gl_program.hpp"
#include "engine/render/render_settings.hpp"

namespace eng::render {
namespace {

// One triangle over the whole screen, at the far plane (z = w): the depth test against the scene
// keeps only the pixels no geometry covered. The view direction to the far plane is affine in the
// screen position, so it is found at the corners and interpolated.
constexpr const char* kVs = R"(#version 330 core
uniform mat4 uInvViewProj; uniform vec3 uEye;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz / far.w - uEye;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
constexpr const char* kFsHead = R"(#version 330 core
in vec3 vDir; out vec4 frag;
uniform vec3 uZenith; uniform vec3 uHorizon; uniform vec3 uGround; uniform float uExponent;
)";
constexpr const char* kFsMain = R"(
void main() {
  float h = clamp(vDir.y / length(vDir), -1.0, 1.0);
  vec3 sky = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, uExponent))
                      : mix(uHorizon, uGround, pow(-h, uExponent));
  frag = vec4(adjust(sky), 1.0);
}
)";

struct Gl {
    GLuint program = 0, vao = 0;
    GLint invViewProj = -1, eye = -1, zenith = -1, horizon = -1, ground = -1, exponent = -1;
    AdjustUniforms adjust;
    bool failed = false;
} g;

bool Ensure() {
    if (g.program || g.failed) return !g.failed;
    g.program = LinkAdjustedProgram(kVs, kFsHead, kFsMain);
    if (!g.program) return !(g.failed = true);
    FindUniforms(g.program, {{&g.invViewProj, "uInvViewProj"},
                             {&g.eye, "uEye"},
                             {&g.zenith, "uZenith"},
                             {&g.horizon, "uHorizon"},
                             {&g.ground, "uGround"},
                             {&g.exponent, "uExponent"}});
    g.adjust.Find(g.program);
    glGenVertexArrays(1, &g.vao);  // core profile: a draw needs a bound vertex array
    return true;
}

}  // namespace

void SkyPass::Draw(const SkyMaterial& sky, const Mat4& viewProj, Vec3 eye,
                   const ColorAdjustments* ca) {
    if (!Ensure()) return;
    glUseProgram(g.program);
    glUniformMatrix4fv(g.invViewProj, 1, GL_FALSE, viewProj.Inverse().Data());
    glUniform3f(g.eye, eye.x, eye.y, eye.z);
    glUniform3f(g.zenith, sky.zenithColor.r, sky.zenithColor.g, sky.zenithColor.b);
    glUniform3f(g.horizon, sky.horizonColor.r, sky.horizonColor.g, sky.horizonColor.b);
    glUniform3f(g.ground, sky.groundColor.r, sky.groundColor.g, sky.groundColor.b);
    glUniform1f(g.exponent, sky.exponent > 0 ? sky.exponent : 1);
    g.adjust.Set(ca);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(g.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SkyPass::Release() {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.program) glDeleteProgram(g.program);
    g = Gl{};
}

}  // namespace eng::render
