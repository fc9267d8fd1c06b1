#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Tolmek::SaveSystem::Json {

// The SHA-256 digest of the bytes in standard Base64 (44 characters, ending in "=").
std::string Sha256Base64(std::span<const uint8_t> bytes);

}  // namespace Tolmek::SaveSystem::Json
