#pragma once
// The ciphers saves and settings use, over OpenSSL 3: AES-256-CBC with zero padding, keys from
// PBKDF2-HMAC-SHA1, SHA-256 digests for telling a damaged save from a good one, and standard
// Base64 for putting bytes in text. Nothing here throws; a
// failure is an empty optional.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using bytes = std::vector<std::uint8_t>;
using bytes_view = std::span<const std::uint8_t>;

inline bytes_view as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline constexpr std::size_t aes_key_size = 32;    // bytes, AES-256
inline constexpr std::size_t aes_block_size = 16;  // bytes, also the IV size

// Zero padding: the plaintext is filled with zero bytes up to a whole block; nothing is added
// when it already is one (empty in gives empty out). nullopt for a key that is not 32 bytes or
// an IV that is not 16.
std::optional<bytes> aes256_cbc_encrypt(bytes_view key, bytes_view iv, bytes_view plaintext);
// nullopt also when the data is not a whole number of blocks. The zero padding stays on the
// result: the caller knows where its data ends.
std::optional<bytes> aes256_cbc_decrypt(bytes_view key, bytes_view iv, bytes_view ciphertext);

// `key_length` bytes derived from password and salt. nullopt for fewer than one iteration.
std::optional<bytes> pbkdf2_hmac_sha1(bytes_view password, bytes_view salt, int iterations,
                                      std::size_t key_length);

inline constexpr std::size_t sha256_size = 32;  // bytes

// Always sha256_size bytes.
bytes sha256(bytes_view data);

// Standard alphabet with '=' padding, no line breaks.
std::string base64_encode(bytes_view data);
// Strict: nullopt for characters outside the alphabet (white space included), a length that is
// not a multiple of 4, or '=' anywhere but at the end.
std::optional<bytes> base64_decode(std::string_view text);

// Lower-case hex, and back (either case; nullopt for odd length or other characters).
std::string to_hex(bytes_view data);
std::optional<bytes> from_hex(std::string_view text);

// Bytes from the system's secure generator, for identifiers and salts.
bytes random_bytes(std::size_t n);

}  // namespace engine::crypto
