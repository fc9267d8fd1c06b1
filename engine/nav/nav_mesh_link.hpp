#pragma once

#include "engine/nav/nav_geometry.hpp"
#include "engine/scene/component.hpp"

namespace eng {

// An authored off-mesh link between two points (in the object's space) that paths may use:
// one way from start to end, or both ways. `agentTypeID` -1 links the mesh of every agent
// type. Each end must lie within the agent's radius of its mesh. Enabling or disabling a link
// rebuilds the meshes it belongs to.
class NavMeshLink : public Component {
  public:
    int agentTypeID = -1;
    Vec3 startPoint{0.0f, 0.0f, -2.5f};
    Vec3 endPoint{0.0f, 0.0f, 2.5f};
    float width = 0.0f;
    bool bidirectional = true;
    int area = 0;

    void OnEnable() override;
    void OnDisable() override;
    NavLinkDesc WorldLink() const;
};

}  // namespace eng
