#pragma once

#include <stdexcept>
#include <string>

namespace eng {

// The stack of the calling thread as text, one frame a line, skipping `skip` innermost frames.
std::string CaptureStack(int skip = 0);

// Base of the engine's and the game's exceptions: a kind name, a message and the stack at the
// point of construction.
class EngineException : public std::runtime_error {
  public:
    explicit EngineException(const std::string& message, std::string kind = "Exception");
    const std::string& Kind() const { return kind_; }
    const std::string& Stack() const { return stack_; }
    // "Kind: message", the form the log shows.
    std::string Describe() const { return kind_ + ": " + what(); }

  private:
    std::string kind_;
    std::string stack_;
};

class InvalidOperationException : public EngineException {
  public:
    explicit InvalidOperationException(const std::string& m)
        : EngineException(m, "InvalidOperationException") {}
};

class ArgumentException : public EngineException {
  public:
    explicit ArgumentException(const std::string& m) : EngineException(m, "ArgumentException") {}
};

}  // namespace eng
