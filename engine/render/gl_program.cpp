#include "engine/render/gl_program.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"

namespace eng::render {
namespace {

constexpr const char* kShaderError = "Renderer: shader error: ";
constexpr const char* kLinkError = "Renderer: a shader program did not link: ";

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

// The adjustment (exposure and filter, then contrast about mid-grey, then saturation about the
// luminance) is affine in the colour, so it comes as one matrix and offset made once a frame.
constexpr const char* kAdjustGlsl = R"(
uniform mat3 uAdjust; uniform vec3 uAdjustOffset;
vec3 adjust(vec3 c) {
  return clamp(uAdjust * c + uAdjustOffset, 0.0, 1.0);
}
)";
constexpr float kLuminance[3] = {0.2126f, 0.7152f, 0.0722f};

}  // namespace

GLuint LinkAdjustedProgram(const char* vertexSource, const char* fragmentHead,
                           const char* fragmentMain) {
    const std::string fragment = std::string(fragmentHead) + kAdjustGlsl + fragmentMain;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment.c_str());
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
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

void FindUniforms(GLuint program, std::initializer_list<std::pair<GLint*, const char*>> wanted) {
    for (const auto& [location, name] : wanted)
        *location = glGetUniformLocation(program, name);
}

void AdjustUniforms::Find(GLuint program) {
    FindUniforms(program, {{&matrix, "uAdjust"}, {&offset, "uAdjustOffset"}});
}

AdjustUniforms::Affine AdjustUniforms::Of(const ColorAdjustments* ca) {
    const float gain = std::exp2(ca ? ca->postExposure : 0);
    const float filter[3] = {ca ? ca->colorFilter.r : 1, ca ? ca->colorFilter.g : 1,
                             ca ? ca->colorFilter.b : 1};
    const float contrast = 1.0f + (ca ? ca->contrast : 0) / 100.0f;
    const float saturation = 1.0f + (ca ? ca->saturation : 0) / 100.0f;
    Affine a;
    for (int row = 0; row < 3; ++row) {
        float sum = 0;  // of the saturation's row, which the contrast's offset goes through
        for (int col = 0; col < 3; ++col) {
            const float s = (row == col ? saturation : 0) + (1 - saturation) * kLuminance[col];
            a.matrix[row * 3 + col] = s * contrast * gain * filter[col];
            sum += s;
        }
        a.offset[row] = sum * 0.5f * (1 - contrast);
    }
    return a;
}

void AdjustUniforms::Set(const ColorAdjustments* ca) const {
    const Affine a = Of(ca);
    glUniformMatrix3fv(matrix, 1, GL_TRUE, a.matrix);
    glUniform3fv(offset, 1, a.offset);
}

}  // namespace eng::render
