#pragma once

#include "engine/nav/nav_geometry.hpp"
#include "engine/scene/component.hpp"

namespace eng {

class GameObject;

enum class CollectObjects { All = 0, Volume = 1, Children = 2 };

// Marks the static geometry that one agent type's navigation mesh is built from: every
// collider of the loaded scenes (All), those under this object (Children) or the triangles
// inside a box around it (Volume), limited to `layerMask`. Objects that carry a NavMeshAgent
// are left out (`ignoreNavMeshAgent`), and a NavMeshModifier on an object or its parents can
// leave it out or change its area. Geometry handed over in code is added as it is.
class NavMeshSurface : public Component {
  public:
    int agentTypeID = 0;
    CollectObjects collectObjects = CollectObjects::All;
    Vec3 size{10.0f, 10.0f, 10.0f};  // Volume: box size in local space
    Vec3 center{0.0f, 2.0f, 0.0f};   // Volume: box centre in local space
    int layerMask = -1;
    int defaultArea = 0;
    bool ignoreNavMeshAgent = true;

    void OnEnable() override;
    void OnDisable() override;

    // Rebuilds this surface's agent type now.
    void BuildNavMesh();
    // World-space triangles added to every build of this surface.
    void AddSourceGeometry(const NavGeometry& geometry);
    void ClearSourceGeometry();
    const NavGeometry& sourceGeometry() const { return extra_; }

    // Whether the object's geometry belongs to this surface, and with which area.
    bool ShouldCollect(const GameObject& object, int& area) const;
    // Drops triangles outside the Volume box (other modes keep everything).
    void ClipToVolume(NavGeometry& geometry) const;

  private:
    NavGeometry extra_;
};

}  // namespace eng
