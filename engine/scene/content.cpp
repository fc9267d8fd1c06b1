/*
 * Maps relative content paths onto one process-wide root folder and reads files there as text or
 * JSON. Existence checks and reads both go through the same path check, and JSON reads build on
 * text reads, so a refused path never reaches the file system. Changing the root affects later
 * calls only.
 */
#include "engine/scene/content.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json_depth.hpp"

namespace eng {
namespace {
std::string& RootRef() {
    static std::string r = "content";
    return r;
}
}  // namespace

void Content::SetRoot(const std::string& root) {
    RootRef() = root;
}
const std::string& Content::Root() {
    return RootRef();
}

std::optional<std::string> Content::Resolve(const std::string& relative) {
    std::filesystem::path p(relative);
    if (relative.empty() || p.is_absolute()) return std::nullopt;
    // Any ".." part is refused, even in "a/../b", which would stay inside the root. The check is
    // on the path text alone; symbolic links are not followed.
    for (auto& part : p)
        if (part == "..") return std::nullopt;
    return (std::filesystem::path(RootRef()) / p).string();
}

bool Content::Exists(const std::string& relative) {
    auto p = Resolve(relative);
    std::error_code ec;
    // With the error_code overload, a failed file query gives false instead of throwing.
    return p && std::filesystem::is_regular_file(*p, ec);
}

bool Content::ReadText(const std::string& relative, std::string& out, std::string& error) {
    auto p = Resolve(relative);
    if (!p) {
        error = "path '" + relative + "' is outside the content folder";
        return false;
    }
    std::ifstream in(*p, std::ios::binary);
    if (!in) {
        error = "file not found: " + *p;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool Content::ReadJson(const std::string& relative, Json& out, std::string& error) {
    std::string text;
    if (!ReadText(relative, text, error)) return false;
    // Depth is checked on the raw text, before a deeply nested tree can be built.
    if (!JsonNestingWithin(text)) {
        error = relative + ": refused, arrays and objects nest deeper than " +
                std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }
    try {
        out = Json::parse(text);
        return true;
    } catch (const std::exception& e) {
        error = std::string("invalid JSON in ") + relative + ": " + e.what();
        return false;
    }
}

}  // namespace eng
