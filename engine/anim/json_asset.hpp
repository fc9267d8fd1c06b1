#pragma once

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/content.hpp"

namespace eng {

// The problems a reader of an authored document found, collected rather than stopping at the
// first, joined by "; " for the error message.
class ParseProblems {
  public:
    std::string Errors() const {
        std::string s;
        for (auto& e : errors_)
            s += (s.empty() ? "" : "; ") + e;
        return s;
    }

  protected:
    bool Fail(const std::string& e) {
        errors_.push_back(e);
        return false;
    }
    std::vector<std::string> errors_;
};

// Loads an authored JSON asset once per content path through `fromJson(json, path, error)`.
// A missing or invalid file (one whose reader throws included) is one logged error, "<kind>'<path>'
// could not be loaded: <why>", and gives null; with `rememberFailure` a failed path is not read
// again.
template <class T, class FromJson>
std::shared_ptr<const T> LoadJsonAsset(std::map<std::string, std::shared_ptr<const T>>& cache,
                                       const std::string& contentPath, const char* kind,
                                       FromJson fromJson, bool rememberFailure) {
    auto it = cache.find(contentPath);
    if (it != cache.end()) return it->second;
    Json j;
    std::string error;
    std::shared_ptr<const T> asset;
    try {
        if (Content::ReadJson(contentPath, j, error)) asset = fromJson(j, contentPath, error);
    } catch (const std::exception& e) {
        // A value of the wrong type where the reader takes it for granted.
        asset = nullptr;
        error = e.what();
    }
    if (!asset) Log::Error(std::string(kind) + contentPath + "' could not be loaded: " + error);
    if (asset || rememberFailure) cache[contentPath] = asset;
    return asset;
}

}  // namespace eng
