/*
 * Hashes a byte span with OpenSSL and returns the digest as Base64 text, throwing if hashing
 * fails.
 */
#include "game/save/json/cloud/save_digest.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace Tolmek::SaveSystem::Json {

std::string Sha256Base64(std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 digest failed.");
    }
    // Base64 turns each started group of 3 bytes into 4 characters; the extra byte holds a NUL
    // that the returned length leaves out. 32 bytes give 44 characters.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    int length = EVP_EncodeBlock(encoded, digest, static_cast<int>(digestLength));
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<size_t>(length));
}

}  // namespace Tolmek::SaveSystem::Json
