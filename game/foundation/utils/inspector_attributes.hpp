#pragma once

#include <string>

#include "engine/core/math.hpp"

// Annotations for the authoring tool: they describe how an authored field is shown and change
// nothing at run time.

struct SeparatorAttribute {
    enum class Colors {
        NONE = 0,
        GREEN = 1,
        BLUE = 2,
        RED = 3,
        GRAY = 4,
        WHITE = 5,
        BLACK = 6,
        YELLOW = 7
    };
    std::string title;
    Colors colors = Colors::NONE;
    float height = 20.0f;
    bool isReadOnly = false;
    // An undefined member gives a clear colour.
    static eng::Color ColorOf(Colors c);
    eng::Color color() const { return ColorOf(colors); }
};

struct ReadonlyInspectorAttribute {};

struct PostfixAttribute {
    enum class Id {
        Percents = 0,
        Seconds = 1,
        Minutes = 2,
        Hours = 3,
        PBI = 4,
        PBS = 5,
        Milliseconds = 6,
        Coins = 7
    };
    Id id = Id::Percents;
};

struct BacklightAttribute {
    // Without arguments: grey at half alpha.
    BacklightAttribute() : color(0.5f, 0.5f, 0.5f, 0.5f) {}
    // Index 1 to 7 as the separator's colours green to yellow (black at half alpha); others clear.
    BacklightAttribute(int colorIndex, std::string title_);
    eng::Color color;
    std::string title;
};

struct HiddenGroupAttribute {};
struct NavMeshAreaMaskAttribute {};
