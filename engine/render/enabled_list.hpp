#pragma once

#include <vector>

namespace eng::render {

// The components of one kind that are enabled on an active object, kept by the components
// themselves (each holds an Entry, joined in OnEnable and left in OnDisable and on destruction),
// so that a frame reads them without searching the world and never meets a destroyed one. Order:
// the order they joined in, except that a leaving one's place goes to the last.
template <class T>
class EnabledList {
  public:
    class Entry {
      public:
        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry() { Leave(); }

        void Join(T* item) {
            if (slot_ >= 0) return;
            Store& s = S();
            slot_ = static_cast<int>(s.items.size());
            s.items.push_back(item);
            s.entries.push_back(this);
        }
        void Leave() {
            if (slot_ < 0) return;
            Store& s = S();
            const size_t at = static_cast<size_t>(slot_);
            s.items[at] = s.items.back();
            s.entries[at] = s.entries.back();
            s.entries[at]->slot_ = slot_;
            s.items.pop_back();
            s.entries.pop_back();
            slot_ = -1;
        }
        bool listed() const { return slot_ >= 0; }

      private:
        int slot_ = -1;
    };

    static const std::vector<T*>& All() { return S().items; }
    static T* First() { return S().items.empty() ? nullptr : S().items.front(); }

  private:
    struct Store {
        std::vector<T*> items;
        std::vector<Entry*> entries;
    };
    // Never destroyed: components may outlive static destruction.
    static Store& S() {
        static auto* s = new Store();
        return *s;
    }
};

}  // namespace eng::render
