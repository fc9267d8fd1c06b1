/*
 * Header-only helpers that search maps by predicate, pick random or extreme elements, check
 * indices and shuffle lists. The overloads taking a reference forward to the pointer versions,
 * which hold the null handling and the actual loops. Max and Min share one scan and differ only in
 * the comparison they pass. Nothing is kept between calls except what the random generator itself
 * holds.
 */
#pragma once

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace Tolmek {

class DictionaryExt {
  public:
    // The first entry (in enumeration order) that match accepts.
    template <class Map, class Match>
    static bool FindKey(const Map& dictionary, Match match, typename Map::key_type& key) {
        for (const auto& entry : dictionary) {
            if (match(entry)) {
                key = entry.first;
                return true;
            }
        }
        // key is overwritten on a miss too, so callers must use the return value to tell a default
        // key from a found one.
        key = typename Map::key_type{};
        return false;
    }
    template <class Map, class Match>
    static bool FindKeys(const Map& dictionary, Match match,
                         std::vector<typename Map::key_type>& keys) {
        // Keys from an earlier call are discarded; the result tells whether anything matched.
        keys.clear();
        for (const auto& entry : dictionary)
            if (match(entry)) keys.push_back(entry.first);
        return !keys.empty();
    }
};

}  // namespace Tolmek

// Random and extreme picks over a collection. A missing (null) collection gives the default value.
// Draws come from `rng` (the process-wide generator by default).
class IEnumerableExt {
  public:
    // The element type without reference or const. Picks are therefore returned as copies, and the
    // type needs a default constructor for the nothing-found result.
    template <class C>
    using Value = std::decay_t<decltype(*std::begin(std::declval<const C&>()))>;

    template <class C>
    static Value<C> Random(const C* collection, eng::Random& rng = eng::Random::Global()) {
        if (!collection) return Value<C>{};
        auto count = static_cast<int>(std::size(*collection));
        // Tested before the draw, so an empty collection uses up no random number.
        if (count == 0) return Value<C>{};
        auto it = std::begin(*collection);
        // The offset must stay below count, because advancing by count would land on end. On
        // containers without random access this step takes linear time.
        std::advance(it, rng.Range(0, count));
        return *it;
    }
    template <class C>
    static Value<C> Random(const C& collection, eng::Random& rng = eng::Random::Global()) {
        return Random(&collection, rng);
    }

    // Weighted pick in one pass; each element with weight w > 0 is chosen with probability
    // w / total weight. Elements the predicate rejects are skipped.
    template <class C, class Chance, class Pred>
    static Value<C> Random(const C* collection, Chance getItemChanceCallback, Pred predicate,
                           eng::Random& rng = eng::Random::Global()) {
        // With weights 1 and 3 the first element is taken outright, then the second replaces it
        // when 3 > 4 * r, which holds for r below 0.75. That leaves chances of 1/4 and 3/4 without
        // knowing the total beforehand.
        Value<C> pick{};
        if (!collection) return pick;
        float sum = 0.0f;
        bool taken = false;
        for (const auto& element : *collection) {
            if (!predicate(element)) continue;
            float w = getItemChanceCallback(element);
            // The negated test skips a NaN weight as well as zero and negative ones; a NaN would
            // spoil sum for all later elements.
            if (!(w > 0.0f)) continue;
            sum += w;
            // The first eligible element needs no draw, so some element is picked whenever one is
            // eligible, even if the generator returns exactly 1.
            if (!taken) {
                pick = element;
                taken = true;
            } else if (w > sum * rng.Value()) {
                pick = element;
            }
        }
        return pick;
    }
    template <class C, class Chance, class Pred>
    static Value<C> Random(const C& collection, Chance getItemChanceCallback, Pred predicate,
                           eng::Random& rng = eng::Random::Global()) {
        return Random(&collection, getItemChanceCallback, predicate, rng);
    }
    template <class C, class Chance>
    static Value<C> Random(const C& collection, Chance getItemChanceCallback,
                           eng::Random& rng = eng::Random::Global()) {
        // Supplies a predicate that accepts everything, leaving the weights alone to decide.
        return Random(
            &collection, getItemChanceCallback, [](const auto&) { return true; }, rng);
    }

    // The accepted element with the greatest selector value; the earliest wins a tie.
    template <class C, class Sel, class Pred>
    static Value<C> Max(const C* collection, Sel selector, Pred predicate) {
        // The strict comparison keeps the earlier element on a tie; >= would move to the last one.
        return Extreme(collection, selector, predicate, [](auto a, auto b) { return a > b; });
    }
    template <class C, class Sel>
    static Value<C> Max(const C& collection, Sel selector) {
        return Max(&collection, selector, [](const auto&) { return true; });
    }
    template <class C, class Sel, class Pred>
    static Value<C> Max(const C& collection, Sel selector, Pred predicate) {
        return Max(&collection, selector, predicate);
    }
    template <class C, class Sel, class Pred>
    static Value<C> Min(const C* collection, Sel selector, Pred predicate) {
        // Strict as well, so the earliest of several equal minima is returned.
        return Extreme(collection, selector, predicate, [](auto a, auto b) { return a < b; });
    }
    template <class C, class Sel>
    static Value<C> Min(const C& collection, Sel selector) {
        return Min(&collection, selector, [](const auto&) { return true; });
    }
    template <class C, class Sel, class Pred>
    static Value<C> Min(const C& collection, Sel selector, Pred predicate) {
        return Min(&collection, selector, predicate);
    }

  private:
    // One pass that keeps the best element so far and its selector value, calling the selector
    // once per accepted element. If nothing is accepted, the default value comes back, which looks
    // the same as a real element equal to it.
    template <class C, class Sel, class Pred, class Better>
    static Value<C> Extreme(const C* collection, Sel selector, Pred predicate, Better better) {
        Value<C> best{};
        if (!collection) return best;
        bool found = false;
        // decltype only deduces the type and does not call the selector. The selector should
        // return a default-constructible value, not a reference.
        decltype(selector(best)) bestValue{};
        for (const auto& element : *collection) {
            if (!predicate(element)) continue;
            auto v = selector(element);
            // found lets the first accepted element win without comparing it to the placeholder.
            // For Max over -5 and -2, a comparison with a starting 0 would reject both; here -5 is
            // taken and then replaced by -2.
            if (!found || better(v, bestValue)) {
                best = element;
                bestValue = v;
                found = true;
            }
        }
        return best;
    }
};

class IListExtension {
  public:
    template <class L>
    static bool IsIndexValid(const L* list, int index) {
        // The null test comes first because the later ones dereference the list. Casting the size
        // to int keeps the comparison signed.
        return list && !list->empty() && index >= 0 && index < static_cast<int>(list->size());
    }
    template <class L>
    static bool IsIndexValid(const L& list, int index) {
        return IsIndexValid(&list, index);
    }
    // Fisher-Yates from the end; fewer than two elements draw nothing.
    template <class L>
    static void Shuffle(L& list, eng::Random& rng = eng::Random::Global()) {
        using std::swap;
        // Each round fixes the slot n - 1 with an element drawn from the first n, itself included.
        // Four elements take three draws with 4, 3 and 2 choices, which gives 24 sequences, one
        // for each ordering.
        for (int n = static_cast<int>(list.size()); n >= 2; --n) {
            int k = rng.Range(0, n);
            // The unqualified call finds a swap defined beside the element type and falls back to
            // std::swap.
            swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n - 1)]);
        }
    }
};
