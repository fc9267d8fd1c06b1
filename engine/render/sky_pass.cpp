/*
 * Fills the pixels no geometry covered with a gradient or a cube picture, using one full-screen
 * triangle at the far plane. Draw has Ensure link the program once, sets the uniforms, and gets
 * the texture from CubeTexture, which uploads the faces SkyCubes decoded. The objects are kept in
 * `g` between frames, and Release frees them and resets it, so a later Draw starts afresh.
 */
#include "engine/render/sky_pass.hpp"

#include <map>

#include "engine/render/gl_program.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/sky_cube.hpp"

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
// The fragment shader comes in two parts because kFsMain calls adjust(), which neither part
// defines; LinkAdjustedProgram has to supply it.
constexpr const char* kFsHead = R"(#version 330 core
in vec3 vDir; out vec4 frag;
uniform vec3 uZenith; uniform vec3 uHorizon; uniform vec3 uGround; uniform float uExponent;
uniform bool uUseCube; uniform samplerCube uCube;
)";
// h is the sine of the view direction's elevation, from -1 straight down to 1 straight up. With
// exponent 2, h = 0.5 gives 0.25, a quarter of the way from horizon to zenith. Below the horizon
// -h is used, as pow is undefined for a negative base.
constexpr const char* kFsMain = R"(
void main() {
  float h = clamp(vDir.y / length(vDir), -1.0, 1.0);
  vec3 sky = uUseCube ? texture(uCube, vDir).rgb
           : h >= 0.0 ? mix(uHorizon, uZenith, pow(h, uExponent))
                      : mix(uHorizon, uGround, pow(-h, uExponent));
  frag = vec4(adjust(sky), 1.0);
}
)";

struct Gl {
    GLuint program = 0, vao = 0;
    GLint invViewProj = -1, eye = -1, zenith = -1, horizon = -1, ground = -1, exponent = -1,
          useCube = -1, cube = -1;
    AdjustUniforms adjust;
    std::map<SkyFacePaths, GLuint> cubes;  // 0: the faces cannot be used
    bool failed = false;
} g;

// The cube texture of a sky's faces, made on first use; 0 when a face cannot be used.
GLuint CubeTexture(const SkyFacePaths& paths) {
    // A stored 0 is returned as well, so unusable faces are not tried again each frame.
    auto it = g.cubes.find(paths);
    if (it != g.cubes.end()) return it->second;
    GLuint tex = 0;
    if (const SkyFaces* faces = SkyCubes::Get(paths)) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_CUBE_MAP, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The face targets are consecutive in the order +x, -x, +y, -y, +z, -z, which is the order
        // of SkyFacePaths: i = 2 is +y, the up picture.
        for (GLenum i = 0; i < 6; ++i)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA8, faces->size, faces->size,
                         0, GL_RGBA, GL_UNSIGNED_BYTE, faces->images[i].pixels.data());
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    g.cubes.emplace(paths, tex);
    return tex;
}

// A failed link is remembered, so the shader is not compiled again on every frame; Release clears
// that too.
bool Ensure() {
    if (g.program || g.failed) return !g.failed;
    g.program = LinkAdjustedProgram(kVs, kFsHead, kFsMain);
    if (!g.program) return !(g.failed = true);
    FindUniforms(g.program, {{&g.invViewProj, "uInvViewProj"},
                             {&g.eye, "uEye"},
                             {&g.zenith, "uZenith"},
                             {&g.horizon, "uHorizon"},
                             {&g.ground, "uGround"},
                             {&g.exponent, "uExponent"},
                             {&g.useCube, "uUseCube"},
                             {&g.cube, "uCube"}});
    g.adjust.Find(g.program);
    glGenVertexArrays(1, &g.vao);  // core profile: a draw needs a bound vertex array
    // Lets filtering blend across neighbouring faces, which would otherwise show seams at the
    // cube's edges. It is global context state.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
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
    // Zero or a negative exponent would make pow undefined at the horizon, so the linear blend
    // takes its place.
    glUniform1f(g.exponent, sky.exponent > 0 ? sky.exponent : 1);
    // Must precede the bind below, because making a texture leaves the cube target unbound. A
    // result of 0 selects the gradient.
    const GLuint cube = sky.cubeFaces ? CubeTexture(*sky.cubeFaces) : 0;
    glUniform1i(g.useCube, cube != 0);
    glUniform1i(g.cube, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    g.adjust.Set(ca);
    // The triangle's depth is exactly 1, equal to a cleared depth buffer, so GL_LESS would reject
    // it everywhere. The test and depth writes are put back afterwards for the draws that follow.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(g.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

void SkyPass::Release() {
    for (auto& [paths, tex] : g.cubes)
        if (tex) glDeleteTextures(1, &tex);
    // Drops the decoded pictures too, so the next use reads the files again.
    SkyCubes::Clear();
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.program) glDeleteProgram(g.program);
    g = Gl{};
}

}  // namespace eng::render
