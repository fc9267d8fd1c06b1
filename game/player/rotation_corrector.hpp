#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

namespace eng {
class CharacterController;
struct ControllerColliderHit;
}  // namespace eng

// Tilts an object that carries a character controller towards the surfaces it touches on the
// correction layers: each frame its rotation turns towards this instance's own corrected normal
// (every corrector keeps its own), which the end of the frame recomputes from the contacts and a
// short ray down, limited to `rotateLimit` degrees from world up.
class RotationCorrector : public eng::Component {
  public:
    // Authored.
    eng::Ref<eng::Transform> center;  // the ray's origin; the object itself when none
    float rotateLimit = 360.0f;
    float lerpSpeed = 1.0f;
    std::vector<std::string> CorrectionMask{"Terrain"};
    std::vector<std::string> GroundMask{"Terrain", "Floor"};
    float maxAngle = 1.0f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    eng::Vec3 CalcNormal() const { return calcNormal_; }

  private:
    void OnControllerHit(const eng::ControllerColliderHit& hit);

    int correctionMask_ = 0;
    int groundMask_ = 0;
    std::vector<eng::Vec3> normals_;
    eng::Vec3 calcNormal_ = eng::Vec3::Up();
};
