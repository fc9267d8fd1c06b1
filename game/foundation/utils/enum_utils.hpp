/*
 * Lists the members of an enum at compile time, with no hand-written table. IsEnumMember reads how
 * the compiler prints a cast value, EnumValuesImpl tests each value of the range that way and
 * packs the hits into an array of exact size, and the vector functions copy that array for
 * run-time callers.
 */
#pragma once

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tolmek {

// The range of underlying values probed for enum members; specialise for enums outside it.
template <class E>
struct EnumRange {
    // Both bounds are included, so the default range probes 257 values.
    static constexpr int kMin = -64;
    static constexpr int kMax = 192;
};

namespace detail {
// Digits and minus signs are enough here, since an identifier cannot start with either.
constexpr bool IsNumberText(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t)
        if (c != '-' && (c < '0' || c > '9')) return false;
    return true;
}

template <class E, E V>
constexpr bool IsEnumMember() {
    // A named member prints as its (qualified) name; any other value as a cast number "(E)5".
    std::string_view name = __PRETTY_FUNCTION__;
    // The last match is the value itself, because V is the last template parameter printed.
    auto eq = name.rfind("V = ");
    if (eq == std::string_view::npos) return false;
    std::string_view value = name.substr(eq + 4);
    value = value.substr(0, value.find_first_of("];"));
    // "(E)5" leaves "5", a number and so no member; "E::Red" has no bracket and is tested whole.
    auto close = value.rfind(')');
    return !IsNumberText(close == std::string_view::npos ? value : value.substr(close + 1));
}

template <size_t N>
constexpr size_t CountTrue(const std::array<bool, N>& flags) {
    size_t n = 0;
    for (bool f : flags)
        n += f ? 1 : 0;
    return n;
}

template <class E, int Min, int... I>
constexpr auto EnumValuesImpl(std::integer_sequence<int, I...>) {
    // Must be constexpr, because the count of its true flags is the size of the returned array.
    constexpr std::array<bool, sizeof...(I)> valid{IsEnumMember<E, static_cast<E>(Min + I)>()...};
    std::array<E, CountTrue(valid)> out{};
    size_t n = 0;
    for (size_t i = 0; i < valid.size(); ++i)
        if (valid[i]) out[n++] = static_cast<E>(Min + static_cast<int>(i));
    return out;
}
}  // namespace detail

class EnumUtils {
  public:
    // Every member of E in ascending order of value.
    template <class E>
    static constexpr auto Values() {
        static_assert(std::is_enum_v<E>);
        constexpr int lo = EnumRange<E>::kMin, hi = EnumRange<E>::kMax;
        // The sequence stops before its argument, hence the + 1 to reach hi.
        return detail::EnumValuesImpl<E, lo>(std::make_integer_sequence<int, hi - lo + 1>{});
    }
    template <class E>
    static std::vector<E> GetValues() {
        constexpr auto v = Values<E>();
        return std::vector<E>(v.begin(), v.end());
    }
    template <class E>
    static std::vector<E> ToList() {
        return GetValues<E>();
    }
};

}  // namespace Tolmek

class EnumUtil {
  public:
    template <class E>
    static std::vector<E> GetValues() {
        return Tolmek::EnumUtils::GetValues<E>();
    }
};
