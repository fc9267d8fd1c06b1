#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object_token.hpp"

namespace eng {

class Collider;

// One overlapping pair: `trigger` is a trigger collider, `other` any collider (for two
// triggers, the one created first is `trigger`). Ordered by the colliders' instance ids.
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
// entered pairs, so each side that heard an Enter hears exactly one Exit.
class TriggerTracker {
  public:
    // `overlaps` sorted, one entry per pair.
    void Step(std::vector<TriggerPair> overlaps);
    // `c` leaves the world: its pairs end now.
    void ColliderLeaving(const Collider* c, bool ownSideHearsExit);
    // `c` is gone without messages (engine reset).
    void Forget(const Collider* c);
    void Clear() { current_.clear(); }
    const std::vector<TriggerPair>& pairs() const { return current_; }
    bool Contains(const Collider* a, const Collider* b) const;

  private:
    enum class Kind { Enter, Stay, Exit };
    TriggerPair* Find(const TriggerPair& key);
    // Sends to one side of the pair: the trigger's (true) or the other's.
    static void Send(Kind kind, const TriggerPair& p, bool triggerSide);

    std::vector<TriggerPair> current_;
};

}  // namespace eng
