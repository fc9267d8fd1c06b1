/*
 * Turns JSON documents into keyframe clips and reads values back from their curves by time.
 * AnimationClips::Load passes a string-keyed cache and AnimationClip::FromJson to the shared JSON
 * loader; FromJson fills a new clip through ClipParser and gives it out only when no problem was
 * recorded. The parser lets through only finite keys whose times strictly grow, and
 * Vec3Curve::Sample relies on that order for its binary search.
 */
#include "engine/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/anim/json_asset.hpp"

namespace eng {

Vec3 Vec3Curve::Sample(float time) const {
    if (keys.empty()) return Vec3::Zero();
    // Written as a negated comparison so that a NaN time also ends here and reads the first key
    // instead of reaching the search.
    if (!(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. The two checks above guarantee that it exists and has a
    // key before it. With keys at 0, 0.25 and 0.5, time 0.3125 lies between the last two and gives
    // t = 0.0625 / 0.25 = 0.25, which the smooth form turns into 0.0625 * 2.5 = 0.15625.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Vec3Key& k) { return t < k.time; });
    const Vec3Key& b = *next;
    const Vec3Key& a = *(next - 1);
    const float span = b.time - a.time;
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    if (interpolation == CurveInterpolation::Smooth) t = t * t * (3.0f - 2.0f * t);
    return LerpUnclamped(a.value, b.value, t);
}

namespace {
constexpr const char* kClipPrefix = "Animation clip '";

const std::map<std::string, ClipProperty>& Properties() {
    static const std::map<std::string, ClipProperty> m = {{"position", ClipProperty::Position},
                                                          {"rotation", ClipProperty::Rotation},
                                                          {"scale", ClipProperty::Scale}};
    return m;
}
}  // namespace

// Reads the JSON form into a clip, collecting every problem instead of stopping at the first.
class ClipParser : public ParseProblems {
  public:
    explicit ClipParser(AnimationClip& c) : c_(c) {}

    bool Parse(const Json& j) {
        if (!j.is_object()) return Fail("the document is not an object");
        c_.name_ =
            j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : c_.source_;
        if (!j.contains("curves") || !j["curves"].is_array() || j["curves"].empty())
            return Fail("needs at least one curve in \"curves\"");
        for (size_t i = 0; i < j["curves"].size(); ++i)
            ParseCurve(j["curves"][i], i);
        float end = 0.0f;
        for (auto& c : c_.curves_)
            end = std::max(end, c.curve.EndTime());
        // The latest key time over all curves is the default; a valid "length" replaces it, even
        // when it is shorter than the keys.
        c_.length_ = end;
        if (j.contains("length")) {
            const float length = j["length"].is_number() ? j["length"].get<float>() : 0.0f;
            if (!(length > 0.0f) || !std::isfinite(length))
                Fail("\"length\" must be a finite number above 0");
            else
                c_.length_ = j["length"].get<float>();
        }
        // Reported only when nothing else went wrong, since rejected curves could also leave the
        // length at 0. A single key at time 0 without a "length" ends here.
        if (errors_.empty() && !(c_.length_ > 0.0f))
            Fail("the keys span no time: give \"length\" or keys after 0");
        return errors_.empty();
    }

  private:
    void ParseCurve(const Json& cj, size_t index) {
        std::string where = "curve " + std::to_string(index);
        if (!cj.is_object() || !cj.contains("path") || !cj["path"].is_string()) {
            Fail(where + " has no \"path\"");
            return;
        }
        ClipCurve c;
        c.path = cj["path"].get<std::string>();
        where += " ('" + c.path + "')";
        std::string property = cj.value("property", std::string());
        auto it = Properties().find(property);
        if (it == Properties().end()) {
            Fail(where + ": unknown property '" + property + "' (position, rotation or scale)");
            return;
        }
        c.property = it->second;
        where = "curve '" + c.path + "' " + property;
        std::string interp = cj.value("interpolation", std::string("smooth"));
        // A bad interpolation or relative value is recorded and parsing goes on, so problems in
        // the keys of the same curve show up in the same error.
        if (interp == "linear")
            c.curve.interpolation = CurveInterpolation::Linear;
        else if (interp != "smooth")
            Fail(where + ": unknown interpolation '" + interp + "' (smooth or linear)");
        if (cj.contains("relative")) {
            if (cj["relative"].is_boolean())
                c.relative = cj["relative"].get<bool>();
            else
                Fail(where + ": \"relative\" is not true or false");
        }
        if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty()) {
            Fail(where + " has no keys");
            return;
        }
        for (auto& kj : cj["keys"])
            if (!ParseKey(kj, c.curve, where)) return;
        c_.curves_.push_back(std::move(c));
    }

    bool ParseKey(const Json& kj, Vec3Curve& curve, const std::string& where) {
        bool numbers =
            kj.is_array() && kj.size() == 4 &&
            std::all_of(kj.begin(), kj.end(), [](const Json& v) { return v.is_number(); });
        if (!numbers) return Fail(where + ": a key is not [time, x, y, z]");
        Vec3Key k{kj[0].get<float>(), {kj[1].get<float>(), kj[2].get<float>(), kj[3].get<float>()}};
        // A number that JSON accepts can still be too large for a float, such as 1e39.
        if (!std::isfinite(k.time) || !std::isfinite(k.value.x) || !std::isfinite(k.value.y) ||
            !std::isfinite(k.value.z))
            return Fail(where + ": a key " + kj.dump() + " holds a number that is not finite");
        // Equal times are refused too, so two neighbouring keys have a span above 0 to divide by.
        if (!curve.keys.empty() && !(k.time > curve.keys.back().time))
            return Fail(where + ": key times must grow (" + std::to_string(k.time) + ")");
        if (k.time < 0.0f) return Fail(where + ": a key time is negative");
        curve.keys.push_back(k);
        return true;
    }

    AnimationClip& c_;
};

AnimationClipPtr AnimationClip::FromJson(const Json& j, const std::string& source,
                                         std::string& error) {
    auto c = std::make_shared<AnimationClip>();
    // Set before parsing, because a document without a string name takes the source as its name.
    c->source_ = source;
    ClipParser parser(*c);
    if (!parser.Parse(j)) {
        error = parser.Errors();
        return nullptr;
    }
    return c;
}

namespace {
std::map<std::string, AnimationClipPtr>& ClipCache() {
    static std::map<std::string, AnimationClipPtr> cache;
    return cache;
}
}  // namespace

AnimationClipPtr AnimationClips::Load(const std::string& contentPath) {
    return LoadJsonAsset(ClipCache(), contentPath, kClipPrefix, &AnimationClip::FromJson, true);
}

void AnimationClips::ClearCache() {
    // Drops only the cache's own references; a clip still held through an AnimationClipPtr lives
    // on.
    ClipCache().clear();
}

}  // namespace eng
