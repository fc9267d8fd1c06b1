/*
 * Turns game values into display numbers and texts with functions that keep no state between
 * calls.
 */
#include "game/ui/hud/hud_formats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace HudFormats {

int RoundHalfEven(double value) {
    // Casting NaN or infinity to int is undefined, so both read as 0; `nearbyint` sends ties to
    // even under the default rounding mode.
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::nearbyint(value));
}

std::string SignedPercent(int percent) {
    if (percent == 0) return {};
    return (percent > 0 ? "+" : "") + std::to_string(percent) + "%";
}

std::string PlayTime(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t hours = seconds / 3600;
    // 3725 seconds give 1 hour, 62 - 60 = 2 minutes and 5 seconds: "01:02:05".
    const int64_t minutes = seconds / 60 - hours * 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds % 60));
    return buf;
}

std::string GrowthPercent(float xpPerc) {
    const double part = std::clamp(static_cast<double>(xpPerc) / 100.0, 0.0, 1.0);
    return std::to_string(RoundHalfEven(part * 100.0)) + "%";
}

int FamilyMalusPercent(float multiplier) {
    return RoundHalfEven((static_cast<double>(multiplier) - 1.0) * 100.0);
}

int FreeCarrySlots(bool handsEmpty, bool spouseFollows, int carryingChildren, int followerHeld) {
    const int slots =
        (handsEmpty ? 1 : 0) + (spouseFollows ? 1 : 0) + std::max(carryingChildren, 0);
    // Empty hands, a spouse and two children make 4 slots; with 3 items held, 1 is left.
    return std::max(slots - std::max(followerHeld, 0), 0);
}

JoystickReading ReadJoystick(eng::Vec2 d, float radius, float top, float multiplier) {
    JoystickReading r;
    // The negated comparisons also reject a NaN radius or top.
    if (!(radius > 0) || !(top > 0) || !std::isfinite(d.x) || !std::isfinite(d.y)) return r;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // With radius 50, the offset (60, 80) has length 100 and becomes (30, 40), so `horAxis` is
    // 0.6.
    if (len > radius) d = {d.x * radius / len, d.y * radius / len};
    r.knob = d;
    r.horAxis = d.x / radius;
    r.vertAxis = std::clamp(d.y * multiplier, -radius, radius) / top;
    r.usable = true;
    return r;
}

}  // namespace HudFormats
