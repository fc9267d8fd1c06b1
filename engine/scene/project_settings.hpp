#pragma once

#include <string>

namespace eng {

// The content's project file, "project.json": {"layers": {"8": "Terrain", ...}, "fixedTimestep":
// 0.02}. Loading names the layers and sets the fixed step. Every problem is one logged error
// naming the file and the key; what was refused keeps the engine's default (the built-in layer
// names, the current fixed step), so a wrong-typed "layers" is one error, not one per object.
inline constexpr const char* kProjectFile = "project.json";
inline constexpr float kMinFixedTimestep = 0.001f;
inline constexpr float kMaxFixedTimestep = 0.1f;

// Reads the project file when the content has one; false when it had a problem.
bool LoadProjectSettings();

}  // namespace eng
