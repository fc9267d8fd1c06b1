#pragma once

#include <epoxy/gl.h>

#include <initializer_list>
#include <utility>

namespace eng::render {

class ColorAdjustments;

// Compiles and links a program whose fragment shader is `fragmentHead`, then the camera's colour
// adjustment (the uniforms of AdjustUniforms and `vec3 adjust(vec3)`, so that the geometry and
// the sky behind it are adjusted alike), then `fragmentMain`. 0 (with the compiler's or linker's
// message logged) on failure.
GLuint LinkAdjustedProgram(const char* vertexSource, const char* fragmentHead,
                           const char* fragmentMain);

// Looks up each named uniform of a program into its location.
void FindUniforms(GLuint program, std::initializer_list<std::pair<GLint*, const char*>> wanted);

// The locations of kAdjustGlsl's uniforms in one program.
struct AdjustUniforms {
    GLint exposure = -1, contrast = -1, saturation = -1, filter = -1;
    void Find(GLuint program);
    // Uploads an adjustment; none leaves the colours as they are.
    void Set(const ColorAdjustments* ca) const;
};

}  // namespace eng::render
