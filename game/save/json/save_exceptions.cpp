/*
 * Turns an exception and its chain of nested causes into one text, outermost first, by recursion
 * through std::rethrow_if_nested.
 */
#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

std::string DescribeOne(const std::exception& e) {
    if (const auto* engine = dynamic_cast<const eng::EngineException*>(&e)) {
        return engine->Describe();
    }
    return std::string("Exception: ") + e.what();
}

}  // namespace

std::string DescribeException(const std::exception& e) {
    std::string text = DescribeOne(e);
    try {
        // Does nothing when no exception is nested, which ends the recursion.
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        text += " ---> " + DescribeException(inner);
    } catch (...) {
        text += " ---> unknown exception";
    }
    return text;
}

std::string DescribeException(std::exception_ptr e) {
    // Rethrowing a null pointer is undefined, so null gives an empty text.
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return DescribeException(ex);
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace Tolmek::SaveSystem::Json
