/*
 * Builds shader programs that share one colour adjustment and feeds that adjustment its values.
 * LinkAdjustedProgram places the shared GLSL between the caller's two fragment parts.
 * AdjustUniforms::Find must then run on the linked program before Set can upload anything useful.
 */
#include "engine/render/gl_program.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"

namespace eng::render {
namespace {

constexpr const char* kShaderError = "Renderer: shader error: ";
constexpr const char* kLinkError = "Renderer: a shader program did not link: ";

// Returns the shader even when compiling fails; the link then fails as well, and
// LinkAdjustedProgram returns 0.
GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        Log::Error(std::string(kShaderError) + buf);
    }
    return s;
}

// Contrast scales the distance from 0.5: a contrast of 50 moves 0.7 to 0.8. Adjusted in
// gl_scene.cpp repeats these sums for the clear colour, so both must change together.
constexpr const char* kAdjustGlsl = R"(
uniform float uExposure; uniform float uContrast; uniform float uSaturation; uniform vec3 uFilter;
vec3 adjust(vec3 c) {
  c *= exp2(uExposure) * uFilter;
  c = (c - 0.5) * (1.0 + uContrast / 100.0) + 0.5;
  float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
  return clamp(mix(vec3(l), c, 1.0 + uSaturation / 100.0), 0.0, 1.0);
}
)";

}  // namespace

GLuint LinkAdjustedProgram(const char* vertexSource, const char* fragmentHead,
                           const char* fragmentMain) {
    // The head goes first because it carries the #version line, and adjust has to be declared
    // before the main that calls it.
    const std::string fragment = std::string(fragmentHead) + kAdjustGlsl + fragmentMain;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment.c_str());
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char buf[1024];
    glGetProgramInfoLog(program, sizeof buf, nullptr, buf);
    Log::Error(std::string(kLinkError) + buf);
    glDeleteProgram(program);
    return 0;
}

// A name that is not an active uniform gives -1, which glUniform calls silently ignore.
void FindUniforms(GLuint program, std::initializer_list<std::pair<GLint*, const char*>> wanted) {
    for (const auto& [location, name] : wanted)
        *location = glGetUniformLocation(program, name);
}

void AdjustUniforms::Find(GLuint program) {
    FindUniforms(program, {{&exposure, "uExposure"},
                           {&contrast, "uContrast"},
                           {&saturation, "uSaturation"},
                           {&filter, "uFilter"}});
}

// Writes to the program in use, so glUseProgram must come first. Without an adjustment, the zeros
// and the white filter make every factor 1, leaving only the clamp to 0..1.
void AdjustUniforms::Set(const ColorAdjustments* ca) const {
    glUniform1f(exposure, ca ? ca->postExposure : 0);
    glUniform1f(contrast, ca ? ca->contrast : 0);
    glUniform1f(saturation, ca ? ca->saturation : 0);
    glUniform3f(filter, ca ? ca->colorFilter.r : 1, ca ? ca->colorFilter.g : 1,
                ca ? ca->colorFilter.b : 1);
}

}  // namespace eng::render
