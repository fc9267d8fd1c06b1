#pragma once

#include <exception>
#include <string>

#include "engine/core/exception.hpp"

namespace Tolmek::SaveSystem::Json {

// A value or document that cannot be converted to or from its program type.
class SaveJsonException : public eng::EngineException {
  public:
    explicit SaveJsonException(const std::string& message)
        : eng::EngineException(message, "JsonSerializationException") {}
};

// Text that is not a single well-formed JSON document.
class SaveJsonReaderException : public eng::EngineException {
  public:
    explicit SaveJsonReaderException(const std::string& message)
        : eng::EngineException(message, "JsonReaderException") {}
};

// An argument the operation cannot work with; `ParamName` names it.
class SaveArgumentException : public eng::ArgumentException {
  public:
    SaveArgumentException(const std::string& message, std::string paramName)
        : eng::ArgumentException(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const { return paramName_; }

  private:
    std::string paramName_;
};

// A failed file operation. The underlying failure, when there is one, is attached as a nested
// exception (std::rethrow_if_nested reaches it).
class SaveIoException : public eng::EngineException {
  public:
    explicit SaveIoException(const std::string& message)
        : eng::EngineException(message, "IOException") {}
};

// A file or its folder that does not exist.
class SaveFileNotFoundException : public SaveIoException {
  public:
    explicit SaveFileNotFoundException(const std::string& message) : SaveIoException(message) {}
};

// A legacy binary stream that is broken or holds a shape the reader does not accept.
class LegacySaveFormatException : public eng::EngineException {
  public:
    explicit LegacySaveFormatException(const std::string& message)
        : eng::EngineException(message, "SerializationException") {}
};

// "Kind: message" of an exception, followed by " ---> " and the same for every nested inner
// exception: the full text that log lines carry.
std::string DescribeException(const std::exception& e);
std::string DescribeException(std::exception_ptr e);

}  // namespace Tolmek::SaveSystem::Json
