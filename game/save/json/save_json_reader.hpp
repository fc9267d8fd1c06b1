#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/save/json/save_json_value.hpp"

namespace Tolmek::SaveSystem::Json {

// Most object keys and array members, counted together over a whole document, accepted when
// reading text or converting a legacy save. A real save holds a few hundred.
inline constexpr size_t kMaxJsonMembers = size_t{1} << 18;

// Sets keys of one JSON object in constant time each, keeping the order of first insertion; a
// key set again replaces its value in place, as the parser treats a repeated key. While the
// writer is in use the object must not be changed by other means, nor moved: an object held in
// an array or object that grows is copied to new storage, so only the innermost one may grow.
class JsonObjectWriter {
  public:
    // Makes `object` an object when it is not one; keys it already holds are known.
    explicit JsonObjectWriter(JsonValue& object);

    // The value under `key`, added as JSON null when the key is new.
    JsonValue& operator[](std::string key);

  private:
    JsonValue::object_t& members_;
    std::unordered_map<std::string, size_t> index_;
};

// The reader's message for a document past kMaxJsonMembers.
std::string TooManyMembersMessage();

}  // namespace Tolmek::SaveSystem::Json
