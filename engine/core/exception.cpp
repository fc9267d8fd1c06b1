/*
 * Captures the calling thread's stack as readable text and stores it in each engine exception as
 * it is built.
 */
#include "engine/core/exception.hpp"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace eng {

std::string CaptureStack(int skip) {
    void* frames[48];
    int n = backtrace(frames, 48);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
    std::string out;
    // backtrace_symbols returns null when it cannot allocate; the stack is then empty text.
    if (!symbols) return out;
    // Frame 0 is CaptureStack itself, hence the 1. The exception constructor passes a skip of 1 to
    // leave itself out too.
    for (int i = 1 + skip; i < n; ++i) {
        std::string line = symbols.get()[i];
        // "module(mangled+0x12) [0x...]": demangle the middle part when possible.
        auto open = line.find('('), plus = line.find('+', open == std::string::npos ? 0 : open);
        // "app(_Z3foov+0x12)" yields "_Z3foov" and prints as "  at foo()". "app(+0x12)" has no
        // name between the marks and stays as it is.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            std::unique_ptr<char, decltype(&std::free)> dem(
                abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
            if (status == 0 && dem) line = std::string("  at ") + dem.get();
        }
        out += line;
        out += '\n';
    }
    if (!out.empty()) out.pop_back();
    return out;
}

EngineException::EngineException(const std::string& message, std::string kind)
    : std::runtime_error(message), kind_(std::move(kind)), stack_(CaptureStack(1)) {}

}  // namespace eng
