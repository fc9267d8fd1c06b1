#pragma once

#include <optional>
#include <string>

#include "engine/scene/field_traits.hpp"

namespace eng {

// Authored content under one root folder (default "content"). Relative paths only: a path that
// leaves the root (absolute, or with "..") is refused.
class Content {
  public:
    static void SetRoot(const std::string& root);
    static const std::string& Root();
    // Full path of a relative content path, or nullopt when the path is not allowed.
    static std::optional<std::string> Resolve(const std::string& relative);
    static bool Exists(const std::string& relative);
    // Reads and parses a JSON file; on failure `error` says why (missing file, parse error).
    static bool ReadJson(const std::string& relative, Json& out, std::string& error);
    static bool ReadText(const std::string& relative, std::string& out, std::string& error);
};

}  // namespace eng
