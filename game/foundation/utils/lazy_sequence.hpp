#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace Tolmek {

// A single-pass sequence produced on demand: the producer is asked for the next element each time
// the iterator advances and ends the sequence with an empty optional.
template <class T>
class LazySequence {
  public:
    using Producer = std::function<std::optional<T>()>;
    explicit LazySequence(Producer next) : next_(std::make_shared<Producer>(std::move(next))) {}

    class iterator {
      public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(std::shared_ptr<Producer> next) : next_(std::move(next)) { Advance(); }
        const T& operator*() const { return *current_; }
        iterator& operator++() {
            Advance();
            return *this;
        }
        bool operator==(const iterator& o) const {
            return !current_.has_value() && !o.current_.has_value();
        }

      private:
        void Advance() { current_ = next_ ? (*next_)() : std::nullopt; }
        std::shared_ptr<Producer> next_;
        std::optional<T> current_;
    };
    iterator begin() const { return iterator(next_); }
    iterator end() const { return iterator(); }

  private:
    std::shared_ptr<Producer> next_;
};

}  // namespace Tolmek
