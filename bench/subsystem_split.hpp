/*
 * Learns which floor each component type belongs to by watching the component registry grow while
 * the floors register one after another, then uses that table to sort profiler entries into
 * subsystems and print them as shares of the frame. The table is filled once, by the static
 * factory, and only read afterwards. The factory has to run before anything else registers
 * components, because a type already known to the registry is not credited to a floor.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/register.hpp"
#include "engine/audio/register.hpp"
#include "engine/core/frame_profile.hpp"
#include "engine/nav/register.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/register.hpp"
#include "game/creatures/register.hpp"
#include "game/family/register.hpp"
#include "game/foundation/register.hpp"
#include "game/panels/register.hpp"
#include "game/player/register.hpp"
#include "game/progression/register.hpp"
#include "game/save/manager/register.hpp"
#include "game/services/register.hpp"
#include "game/session/register.hpp"
#include "game/ui/register.hpp"
#include "game/world/register.hpp"

namespace bench_support {

// The frame profiler's totals gathered by subsystem. A component's callbacks and routines
// ("Update AIBrain", "Routine PlayerBrain") go to the floor whose registration brings its type
// in, an engine system's hooks ("Physics FixedStep") to that system, the routines' phases (the
// scheduler and the routines no component owns) to the routines.
class SubsystemSplit {
  public:
    // Registers every component type floor by floor, noting each type's floor, then once more
    // as the executable does, so that nothing the executable registers is missed.
    static SubsystemSplit RegisterEveryFloor() {
        // The order matters: a type goes to the first floor that brings it in, so a floor whose
        // registration also pulls in another's types should come after that one.
        const std::pair<const char*, void (*)()> floors[] = {
            {"engine audio", eng::RegisterAudioComponents},
            {"engine physics", eng::RegisterPhysicsComponents},
            {"engine rendering", eng::RegisterRenderComponents},
            {"engine interface", eng::RegisterUiComponents},
            {"engine animation", eng::RegisterAnimComponents},
            {"engine navigation", eng::RegisterNavComponents},
            {"foundation", RegisterFoundationComponents},
            {"save", RegisterSessionCoreComponents},
            {"player", RegisterPlayerComponents},
            {"world and items", RegisterWorldComponents},
            {"creatures", RegisterCreatureComponents},
            {"family", RegisterFamilyComponents},
            {"progression (quests, skins)", RegisterProgressionComponents},
            {"services", RegisterServiceComponents},
            {"game screen and windows", RegisterUiComponents},
            {"world panels", RegisterPanelComponents},
            {"session", RegisterSessionComponents},
        };
        SubsystemSplit split;
        auto& registry = eng::ComponentRegistry::Get();
        for (const auto& [floor, registerFloor] : floors) {
            // A copy of the names taken before the floor registers. If it holds A and B and the
            // registry then lists A, B and C, only C is credited to this floor.
            const auto before = registry.TypeNames();
            registerFloor();
            const std::set<std::string> known(before.begin(), before.end());
            for (const std::string& type : registry.TypeNames())
                if (!known.count(type)) split.floorOf_[type] = floor;
        }
        // A type that only this call adds gets no floor, and its entries are later counted under
        // "other components".
        RegisterEveryComponent();
        return split;
    }

    // Splits the entry at its first space: "Physics FixedStep" gives the head "Physics", which is
    // looked up among the systems, while "Update AIBrain" is looked up by the type name "AIBrain".
    // An entry without a space is all head, with an empty rest.
    std::string SubsystemOf(const std::string& entry) const {
        const size_t space = entry.find(' ');
        const std::string head = entry.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : entry.substr(space + 1);
        static const std::map<std::string, std::string> systems = {
            {"Physics", "engine physics"},     {"Navigation", "engine navigation"},
            {"Animation", "engine animation"}, {"Render", "engine rendering"},
            {"Particles", "engine particles"}, {"Audio", "engine audio"},
            {"Ui", "engine interface"},        {"Routines", "routines"},
            {"Scene", "scene loads"}};
        if (head == "Update" || head == "LateUpdate" || head == "FixedUpdate" ||
            head == "Routine") {
            // The rest must match a registered type name exactly, since nothing is trimmed from
            // it.
            auto it = floorOf_.find(rest);
            return it == floorOf_.end() ? "other components" : it->second;
        }
        auto it = systems.find(head);
        return it == systems.end() ? "other" : it->second;
    }

    // One line per subsystem, largest first, with its three largest items; `frameSeconds` is the
    // profiled frame's mean wall time.
    void Print(const std::vector<eng::FrameProfile::Entry>& totals, int frames,
               double frameSeconds) const {
        // The items point into the caller's totals, so they hold only as long as that vector is
        // left unchanged.
        struct Sum {
            double seconds = 0;
            std::vector<const eng::FrameProfile::Entry*> items;
        };
        std::map<std::string, Sum> sums;
        double listed = 0;
        for (const auto& e : totals) {  // largest first already
            Sum& s = sums[SubsystemOf(e.name)];
            s.seconds += e.seconds;
            // Each subsystem keeps its items in the order they arrive, and nothing sorts them
            // later. Totals in another order would leave the sums right but show the wrong items
            // as the largest.
            s.items.push_back(&e);
            listed += e.seconds;
        }
        // The map is ordered by name, so its contents are copied into a vector that can be sorted
        // by cost.
        std::vector<std::pair<std::string, Sum>> order(sums.begin(), sums.end());
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
        // Turns seconds summed over the whole run into microseconds a frame: 0.36 s over 3,600
        // frames is 100 us. The frame count must not be zero.
        const double perFrame = 1e6 / frames;
        std::printf("by subsystem (profiled frame %.1f us, %.1f us of it measured):\n",
                    frameSeconds * 1e6, listed * perFrame);
        std::printf("  %-28s %9s %7s  largest items (us a frame)\n", "subsystem", "us/frame",
                    "share");
        for (const auto& [name, s] : order) {
            std::string top;
            for (size_t i = 0; i < s.items.size() && i < 3; ++i) {
                char cost[32];
                std::snprintf(cost, sizeof cost, " %.1f", s.items[i]->seconds * perFrame);
                // Builds a list such as "Update A 12.3, Update B 4.0", with a separator before
                // every item but the first.
                top += (i ? ", " : "") + s.items[i]->name + cost;
            }
            // The share is taken of the run's whole wall time, not of the measured part: 0.36 s
            // out of 3,600 frames of 1 ms is 10 %.
            std::printf("  %-28s %9.1f %6.1f%%  %s\n", name.c_str(), s.seconds * perFrame,
                        100.0 * s.seconds / (frameSeconds * frames), top.c_str());
        }
        // What no entry accounts for, so that the shares add up to 100 % before rounding. With 2.7
        // s listed out of 3.6 s over 3,600 frames, 250 us a frame and 25 % remain.
        std::printf("  %-28s %9.1f %6.1f%%  input, the clock, the loop's own work\n", "the rest",
                    (frameSeconds * frames - listed) * perFrame,
                    100.0 * (1 - listed / (frameSeconds * frames)));
    }

  private:
    // From component type name to floor label. While it is empty, every component entry falls
    // under "other components".
    std::map<std::string, std::string> floorOf_;
};

}  // namespace bench_support
