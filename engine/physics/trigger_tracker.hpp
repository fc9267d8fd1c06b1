#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/object_token.hpp"
#include "engine/scene/object.hpp"

namespace eng {

class Collider;
class Component;

// One overlapping pair: `trigger` is a trigger collider, `other` any collider (for two
// triggers, the one created first is `trigger`). Ordered by the colliders' instance ids. The
// tokens are set by the tracker when the pair first appears.
struct TriggerPair {
    uint64_t triggerId = 0;
    uint64_t otherId = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
    ObjectTokenPtr triggerToken;
    ObjectTokenPtr otherToken;
    bool delivered = false;           // the pair has entered
    bool triggerSideEntered = false;  // OnTriggerEnter reached the trigger's side
    bool otherSideEntered = false;    // ... and the other side

    bool operator<(const TriggerPair& o) const {
        return triggerId != o.triggerId ? triggerId < o.triggerId : otherId < o.otherId;
    }
    bool SameAs(const TriggerPair& o) const {
        return triggerId == o.triggerId && otherId == o.otherId;
    }
};

// Turns the overlaps of each physics step into trigger messages. Per step, in pair order:
// every OnTriggerExit of pairs that separated, then every OnTriggerEnter of new pairs, then
// every OnTriggerStay of pairs that stayed. Each message goes to the enabled components of
// the trigger's side first (its object, and its rigidbody's object when that differs), then
// to the other side. A collider that leaves the world sends OnTriggerExit at once for its
// entered pairs, so each side that heard an Enter hears exactly one Exit. A side none of whose
// components overrides the message is skipped. A step allocates nothing once its lists have
// grown to the number of pairs.
class TriggerTracker {
  public:
    // `overlaps` sorted, one entry per pair; left holding the previous step's pairs (moved
    // from), for the caller to clear and fill again.
    void Step(std::vector<TriggerPair>& overlaps);
    // `c` leaves the world: its pairs end now.
    void ColliderLeaving(const Collider* c, bool ownSideHearsExit);
    // `c` is gone without messages (engine reset).
    void Forget(const Collider* c);
    void Clear() { current_.clear(); }
    const std::vector<TriggerPair>& pairs() const { return current_; }
    bool Contains(const Collider* a, const Collider* b) const;

  private:
    enum class Kind { Enter, Stay, Exit };
    struct Key {
        uint64_t triggerId;
        uint64_t otherId;
    };
    TriggerPair* Find(Key key);
    // Sends to one side of the pair: the trigger's (true) or the other's. Reads `p` only before
    // the first message, so it may point into a list that the handlers change.
    void Send(Kind kind, const TriggerPair& p, bool triggerSide);

    std::vector<TriggerPair> current_;
    std::vector<TriggerPair> exits_;
    std::vector<Key> enters_, stays_;
    // Recipient lists, one per nesting level of Send (a handler may end pairs, which sends).
    std::deque<std::vector<Ref<Component>>> recipients_;
    size_t sendDepth_ = 0;
};

}  // namespace eng
