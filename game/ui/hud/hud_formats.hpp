#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.hpp"

// The numbers and texts of the game screen, computed apart from the widgets that show them.
namespace HudFormats {

// Rounded to the nearest whole number, ties to the even one (62.5 -> 62, 63.5 -> 64).
int RoundHalfEven(double value);
// "+20%" for 20, "-30%" for -30, "" for 0 (the badge is hidden then).
std::string SignedPercent(int percent);
// "{0:00}:{1:00}:{2:00}" of whole hours, minutes and seconds; the hours grow past two digits.
std::string PlayTime(int64_t seconds);
// A child's growth of 0..100 as "62%".
std::string GrowthPercent(float xpPerc);
// The malus of a family attack multiplier (1, 0.75, 0.5, 0) as a whole percent (0, -25, ...).
int FamilyMalusPercent(float multiplier);
// Free carrying slots: an empty-handed player, a following spouse and the children allowed to
// carry, less the items followers already hold; never below 0.
int FreeCarrySlots(bool handsEmpty, bool spouseFollows, int carryingChildren, int followerHeld);

// The joystick's answer to a pointer offset `d` from its centre, with radius R (its right edge)
// and top T: the knob's offset (limited to R) and the two axes. A rectangle with R or T of 0 (or
// below) cannot be used: the knob stays centred and both axes are 0.
struct JoystickReading {
    eng::Vec2 knob;
    float horAxis = 0;
    float vertAxis = 0;
    bool usable = false;
};
JoystickReading ReadJoystick(eng::Vec2 d, float radius, float top, float multiplier);

}  // namespace HudFormats
