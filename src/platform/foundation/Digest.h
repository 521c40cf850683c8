#pragma once
// Message digests, HMAC, Base64 and random bytes. Digests of a text are digests of its UTF-8 bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<uint8_t>;

Bytes bytesFromString(std::string_view text);
std::string stringFromBytes(const Bytes& bytes);

Bytes sha1(std::string_view data);
Bytes sha256(std::string_view data);
Bytes hmacSHA1(std::string_view key, std::string_view data);

// Lower-case hexadecimal, two characters a byte.
std::string hexString(const Bytes& bytes);
std::string sha1Hex(std::string_view data);
std::string sha256Hex(std::string_view data);

// Standard alphabet with "=" padding, no line breaks.
std::string base64Encode(std::string_view data);
std::string base64Encode(const Bytes& data);
// None for characters outside the alphabet or a wrong length; white space is not accepted.
std::optional<Bytes> base64Decode(std::string_view text);

// Cryptographically strong random bytes.
Bytes randomBytes(size_t count);

}  // namespace platform
