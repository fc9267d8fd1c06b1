/*
 * Writes log entries to the console and an optional file, then passes them to registered
 * callbacks. The convenience methods all go through Write, which works on one shared state: sinks
 * are written under its mutex, callbacks run after it is released. LogCapture is such a callback,
 * collecting entries from its construction to its destruction.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <mutex>

#include "engine/core/exception.hpp"

namespace eng {
namespace {

struct LogState {
    std::recursive_mutex mutex;
    std::vector<std::pair<int, LogCallback>> callbacks;
    int nextId = 1;
    bool console = true;
    std::FILE* file = nullptr;
    int depth = 0;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging works during exit
    return *state;
}

// The views need not end in a zero byte, so their lengths are passed along. Flushing after each
// entry hands it to the system even if the process dies right afterwards.
void WriteLine(std::FILE* out, LogType type, std::string_view message, std::string_view stack) {
    std::fprintf(out, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()),
                 message.data());
    if (!stack.empty()) std::fprintf(out, "%.*s\n", static_cast<int>(stack.size()), stack.data());
    std::fflush(out);
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log:
            return "Info";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Exception:
            return "Exception";
    }
    return "Info";
}

void Log::Info(std::string_view message) {
    Write(LogType::Log, message);
}
void Log::Warning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogType::Error, message);
}
void Log::Exception(std::string_view message, std::string_view stack) {
    Write(LogType::Exception, message, stack);
}
void Log::Exception(const std::exception& e) {
    // An engine exception brings the stack from where it was built. For others only the stack of
    // this logging call can be had, less this function's own frame.
    if (auto* ours = dynamic_cast<const eng::EngineException*>(&e)) {
        Write(LogType::Exception, ours->Describe(), ours->Stack());
    } else {
        Write(LogType::Exception, e.what(), CaptureStack(1));
    }
}

void Log::Write(LogType type, std::string_view message, std::string_view stack) {
    LogState& s = State();
    std::vector<std::pair<int, LogCallback>> snapshot;
    {
        std::lock_guard lock(s.mutex);
        if (s.console) WriteLine(type == LogType::Log ? stdout : stderr, type, message, stack);
        if (s.file) WriteLine(s.file, type, message, stack);
        // Depths 0 to 4 reach the callbacks, so a sixth nested entry is still written to the sinks
        // but goes no further.
        if (s.depth > 4) return;  // a callback that keeps logging must not recurse forever
        // Calling from a copy lets a callback add or remove callbacks without upsetting the loop.
        // One removed meanwhile still gets this entry.
        snapshot = s.callbacks;
        ++s.depth;
    }
    const std::string msg(message), st(stack);
    for (auto& [id, cb] : snapshot) {
        try {
            cb(msg, st, type);
        } catch (...) {
            // A failing log listener must not take logging down with it.
        }
    }
    std::lock_guard lock(s.mutex);
    // Each increment above needs this decrement. An exception escaping a callback would skip it
    // and leave the depth raised for later entries.
    --s.depth;
}

int Log::AddCallback(LogCallback callback) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids only count up and are not reused, so removing an old id twice cannot hit a newer
    // callback.
    int id = s.nextId++;
    s.callbacks.emplace_back(id, std::move(callback));
    return id;
}

void Log::RemoveCallback(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.callbacks, [id](auto& p) { return p.first == id; });
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console = enabled;
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // Mode "w" empties an existing file. If opening fails, the previous file is already closed and
    // file output stays off.
    s.file = std::fopen(path.c_str(), "w");
    return s.file != nullptr;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

LogCapture::LogCapture() {
    // The callback holds this object's address, which is why the class cannot be copied and the
    // destructor has to unregister it.
    id_ = Log::AddCallback([this](const std::string& m, const std::string& st, LogType t) {
        entries_.push_back({t, m, st});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveCallback(id_);
}

bool LogCapture::Contains(std::string_view text, LogType type) const {
    for (auto& e : entries_)
        if (e.type == type && e.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

// Counts entries, not occurrences: a message holding the text twice adds 1. Case matters, and
// empty text matches each entry.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::CountOfType(LogType type) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.type == type) ++n;
    return n;
}

}  // namespace eng
