#pragma once

#include <memory>
#include <string>

#include "engine/scene/field_traits.hpp"

namespace eng {

// The rig an animator binds its controller to. Without skinned meshes an avatar is only an
// identity: swapping it rebinds the animator. One instance per name, shared.
class Avatar {
  public:
    explicit Avatar(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool isValid() const { return !name_.empty(); }

    // The shared avatar of that name (null for an empty name).
    static std::shared_ptr<const Avatar> Get(const std::string& name);

  private:
    std::string name_;
};

using AvatarPtr = std::shared_ptr<const Avatar>;

// Authored avatar fields hold the avatar's name ("" for none).
template <>
struct FieldTraits<AvatarPtr> {
    static const char* TypeName() { return "avatar"; }
    static bool Read(const Json& j, AvatarPtr& out, std::string& err) {
        if (!j.is_string()) return err = "expected an avatar name", false;
        out = Avatar::Get(j.get<std::string>());
        return true;
    }
    static Json Write(const AvatarPtr& v) { return v ? Json(v->name()) : Json(""); }
};

}  // namespace eng
