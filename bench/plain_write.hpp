#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace bench_support {

// One plain write + fsync + rename of `bytes` onto `main` through `temp`: what an atomic save
// costs at the least.
inline bool PlainWrite(const std::string& temp, const std::string& main, const std::string& bytes) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0;
    return ::close(fd) == 0 && written && std::rename(temp.c_str(), main.c_str()) == 0;
}

}  // namespace bench_support
