#pragma once

#include <vector>

// Lookups over the holes manager's record lists, which hold at most one record per kind.
namespace HolesRecords {

// The first record of `type`, or null.
template <class R, class T>
R* FindByKind(std::vector<R>& records, T type) {
    for (R& r : records)
        if (r.type == type) return &r;
    return nullptr;
}
template <class R, class T>
const R* FindByKind(const std::vector<R>& records, T type) {
    for (const R& r : records)
        if (r.type == type) return &r;
    return nullptr;
}

}  // namespace HolesRecords
