#pragma once

#include "engine/nav/nav_geometry.hpp"
#include "engine/scene/component.hpp"

namespace eng {

// Changes how the geometry of its object and the object's children enters navigation mesh
// builds: left out (`ignoreFromBuild`) or given `area` (`overrideArea`). The nearest modifier
// up the hierarchy applies.
class NavMeshModifier : public Component {
  public:
    bool overrideArea = false;
    int area = 0;
    bool ignoreFromBuild = false;
};

// A box (centre and size in the object's space; only the rotation about y counts) whose
// mesh gets `area`. "Not Walkable" (1) cuts a hole that agents keep their radius from.
class NavMeshModifierVolume : public Component {
  public:
    Vec3 size{4.0f, 3.0f, 4.0f};
    Vec3 center{0.0f, 1.0f, 0.0f};
    int area = 1;

    void OnEnable() override;
    void OnDisable() override;
    NavAreaVolume WorldVolume() const;
};

}  // namespace eng
