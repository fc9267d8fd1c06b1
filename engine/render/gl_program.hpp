#pragma once

#include <epoxy/gl.h>

namespace eng::render {

class ColorAdjustments;

// GLSL shared by the programs that write the frame's colour: the uniforms uExposure, uContrast,
// uSaturation and uFilter and `vec3 adjust(vec3)`, the camera's colour adjustment, so that the
// geometry and the sky behind it are adjusted alike.
extern const char* const kAdjustGlsl;

// Compiles and links a program; 0 (with the compiler's or linker's message logged) on failure.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource);

// The locations of kAdjustGlsl's uniforms in one program.
struct AdjustUniforms {
    GLint exposure = -1, contrast = -1, saturation = -1, filter = -1;
    void Find(GLuint program);
    // Uploads an adjustment; none leaves the colours as they are.
    void Set(const ColorAdjustments* ca) const;
};

}  // namespace eng::render
