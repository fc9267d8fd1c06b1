#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogType { Log, Warning, Error, Exception };

const char* LogTypeName(LogType type);

// One entry of the engine log. `stack` is filled for exceptions.
struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string stack;
};

using LogCallback =
    std::function<void(const std::string& message, const std::string& stack, LogType type)>;

// The process-wide log. Every entry goes to the console (and the log file when one is set) and then
// to every registered callback, in registration order, on the calling thread. A callback that logs
// re-entrantly is not called again for its own entry.
class Log {
  public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // An unhandled exception: what the crash handling hooks.
    static void Exception(std::string_view message, std::string_view stack);
    static void Exception(const std::exception& e);
    static void Write(LogType type, std::string_view message, std::string_view stack = {});

    // Returns an id for RemoveCallback.
    static int AddCallback(LogCallback callback);
    static void RemoveCallback(int id);

    // Console output can be silenced (tests); the file sink is independent.
    static void SetConsoleEnabled(bool enabled);
    static bool SetFile(const std::string& path);
    static void CloseFile();
};

// Records every log entry while alive; used by tests and tools.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(std::string_view text, LogType type) const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    int CountOfType(LogType type) const;
    void Clear() { entries_.clear(); }

  private:
    int id_;
    std::vector<LogEntry> entries_;
};

}  // namespace eng
