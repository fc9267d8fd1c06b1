#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace eng {

// Where the frame's time goes, for benchmarks and soak runs: while enabled, the frame loop
// charges every component callback to its type (e.g. "Update AIBrain"), every resume of a
// component's routine to the component's type ("Routine PlayerBrain") and every engine system
// hook and routine phase to its own name. Time is charged once: a scope's total leaves out what
// was charged inside it, so the totals add up to the time measured. Disabled (the default) it
// costs one branch per phase list, per hook and per routine resume; nothing is measured.
class FrameProfile {
  public:
    struct Entry {
        std::string name;
        double seconds = 0;
        int64_t calls = 0;
    };
    static void SetEnabled(bool on);
    static bool Enabled() { return enabled_; }
    // Adds `seconds` of one call to `name` (a static or interned text: the key is its address);
    // the enclosing scope does not count them again.
    static void Add(const char* name, double seconds);
    static void Add(const std::string& name, double seconds);
    // "Update AIBrain": `what` and the type's short name, interned once per pair.
    static const char* NameOf(const char* what, const std::type_info& type);
    // The totals since the last Clear(), largest first.
    static std::vector<Entry> Totals();
    static void Clear();

    // Times one scope and charges it to a name when it ends, less what was charged inside it.
    class Scope {
      public:
        explicit Scope(const char* name) : name_(enabled_ ? name : nullptr) {
            if (!name_) return;
            parent_ = current_;
            current_ = this;
            start_ = std::chrono::steady_clock::now();
        }
        ~Scope() {
            if (!name_) return;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
            current_ = parent_;
            Add(name_, seconds - inner_);
            if (parent_) parent_->inner_ += inner_;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        friend class FrameProfile;
        const char* name_;
        Scope* parent_ = nullptr;
        double inner_ = 0;  // charged inside this scope
        std::chrono::steady_clock::time_point start_;
    };

  private:
    static inline bool enabled_ = false;
    static inline Scope* current_ = nullptr;
};

}  // namespace eng
