#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng {

// How a curve moves between two keys: straight, or easing out of one key and into the next
// (zero slope at every key, so a curve never overshoots its keys).
enum class CurveInterpolation { Linear, Smooth };

struct Vec3Key {
    float time = 0.0f;
    Vec3 value{};
};

// Keys of a three-component value in ascending time. Before the first key it reads the first
// value, after the last one the last value; with no keys it reads zero.
class Vec3Curve {
  public:
    std::vector<Vec3Key> keys;
    CurveInterpolation interpolation = CurveInterpolation::Smooth;

    Vec3 Sample(float time) const;
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }
};

// The channel of a child part that a curve drives. Rotation keys are Euler angles in degrees.
enum class ClipProperty { Position = 0, Rotation = 1, Scale = 2 };

struct ClipCurve {
    std::string path;  // child path from the animated object, "Graphic/Mouse/FootLeft"
    ClipProperty property = ClipProperty::Position;
    // Keys are offsets from the part's rest pose: added to its position, applied after its
    // rotation, multiplying its scale.
    bool relative = false;
    Vec3Curve curve;
};

// Keyframed local position, rotation and scale curves on the child parts of a model, each part
// named by its path below the animator's object. Immutable once loaded and shared by every
// animator that plays it. A state plays it over its normalised time: one loop of the state is
// the whole clip. A path segment "*" stands for any child: the first one, in sibling order,
// under which the rest of the path exists (so "Graphic/*/Head" fits whichever model hangs under
// "Graphic").
//
// JSON form:
//   {"name": "mouse_walk", "length": 0.5,
//    "curves": [{"path": "Graphic/Mouse/FootLeft", "property": "position|rotation|scale",
//                "interpolation": "smooth|linear", "relative": false,
//                "keys": [[0, 0, -0.27, 0.16], [0.25, 0, -0.22, 0.26], [0.5, 0, -0.27, 0.16]]}]}
// Each key is [time in seconds, x, y, z]. "length" defaults to the latest key time.
class AnimationClip {
  public:
    const std::string& name() const { return name_; }
    const std::string& source() const { return source_; }
    float length() const { return length_; }
    const std::vector<ClipCurve>& curves() const { return curves_; }

    // Builds a clip; on failure returns null and `error` lists every problem, each naming the
    // curve it is in.
    static std::shared_ptr<const AnimationClip> FromJson(const Json& j, const std::string& source,
                                                         std::string& error);

  private:
    friend class ClipParser;
    std::string name_;
    std::string source_;
    float length_ = 0.0f;
    std::vector<ClipCurve> curves_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// Clips loaded from content files (for example "animations/mouse/walk.json"), each parsed once.
// A missing or invalid file is a logged error naming the file, and gives null (asked again, the
// file is not read a second time).
class AnimationClips {
  public:
    static AnimationClipPtr Load(const std::string& contentPath);
    static void ClearCache();
};

}  // namespace eng
