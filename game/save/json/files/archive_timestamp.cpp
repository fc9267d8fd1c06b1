/*
 * Converts between time points and fixed-width date texts with a resolution of one second. The
 * formatting functions break a time into UTC or local calendar fields and print them through one
 * shared helper. Parsing accepts the UTC archive form alone and checks shape, digits, clock ranges
 * and calendar date in that order, returning nullopt at the first mismatch.
 */
#include "game/save/json/files/archive_timestamp.hpp"

#include <cstdio>
#include <ctime>

namespace Tolmek::SaveSystem::Json {
namespace {

using namespace std::chrono;

std::string Format(const std::tm& t, const char* pattern) {
    char buffer[96];  // room for any int fields
    std::snprintf(buffer, sizeof(buffer), pattern, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

std::tm ToTm(system_clock::time_point time, bool local) {
    // Flooring keeps times before 1970 in their own second: -0.3 s becomes -1, that is 23:59:59,
    // where truncation would give 0.
    std::time_t seconds = system_clock::to_time_t(
        time_point_cast<system_clock::duration>(floor<std::chrono::seconds>(time)));
    std::tm t{};
    if (local) {
        localtime_r(&seconds, &t);
    } else {
        gmtime_r(&seconds, &t);
    }
    return t;
}

// The caller must have checked that offset + count lies within the text, and count must be small
// enough for an int; it is at most 4 here.
bool ParseDigits(std::string_view text, size_t offset, size_t count, int& out) {
    out = 0;
    for (size_t i = offset; i < offset + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

std::string FormatArchiveTimestamp(system_clock::time_point utc) {
    return Format(ToTm(utc, false), "%04d%02d%02d-%02d%02d%02d");
}

std::optional<sys_seconds> ParseArchiveTimestamp(std::string_view text) {
    if (text.size() != 15 || text[8] != '-') return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!ParseDigits(text, 0, 4, y) || !ParseDigits(text, 4, 2, mo) ||
        !ParseDigits(text, 6, 2, d) || !ParseDigits(text, 9, 2, h) ||
        !ParseDigits(text, 11, 2, mi) || !ParseDigits(text, 13, 2, s)) {
        return std::nullopt;
    }
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Rejects dates such as 20230229, while 20240229 passes as a leap day.
    if (!date.ok()) return std::nullopt;
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

std::string FormatLocalFileTimestamp(system_clock::time_point time) {
    return Format(ToTm(time, true), "%04d%02d%02d_%02d%02d%02d");
}

std::string FormatLocalDisplayTimestamp(system_clock::time_point time) {
    return Format(ToTm(time, true), "%04d-%02d-%02d %02d:%02d:%02d");
}

}  // namespace Tolmek::SaveSystem::Json
