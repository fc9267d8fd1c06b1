#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Where the frame's time goes, for benchmarks and soak runs: while enabled, the frame loop
// charges every component callback to its type (e.g. "Update AIBrain") and every engine
// system hook and routine phase to its own name. Disabled (the default) it costs one branch
// per phase list and per hook; nothing is measured.
class FrameProfile {
  public:
    struct Entry {
        std::string name;
        double seconds = 0;
        int64_t calls = 0;
    };
    static void SetEnabled(bool on);
    static bool Enabled() { return enabled_; }
    // Adds `seconds` of one call to `name` (a static or interned text: the key is its address).
    static void Add(const char* name, double seconds);
    static void Add(const std::string& name, double seconds);
    // The totals since the last Clear(), largest first.
    static std::vector<Entry> Totals();
    static void Clear();

    // Times one scope and charges it to a name when it ends.
    class Scope {
      public:
        explicit Scope(const char* name) : name_(enabled_ ? name : nullptr) {
            if (name_) start_ = std::chrono::steady_clock::now();
        }
        ~Scope() {
            if (name_)
                Add(name_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start_)
                               .count());
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        const char* name_;
        std::chrono::steady_clock::time_point start_;
    };

  private:
    static inline bool enabled_ = false;
};

}  // namespace eng
