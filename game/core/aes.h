#pragma once
// The save cipher: AES-256-CBC with zero padding over UTF-8 text, the key from PBKDF2-HMAC-SHA1
// (1000 iterations) over a password and a salt text, the vector a 16-character text, stored as
// one line of standard Base64. A slot opens only with the password (the device) that wrote it.
//
// An empty salt or vector selects the class's own defaults; the game always passes its own.
// Nothing here throws or logs its inputs: a failure is an empty optional.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Common::Cryptography {

class AES {
public:
    using bytes = std::vector<std::uint8_t>;

    AES() = delete;

    static constexpr int iterations = 1000;

    // Base64 of EncryptToBytes. nullopt only when the key cannot be made.
    static std::optional<std::string> Encrypt(std::string_view plainText, std::string_view password,
                                              std::string_view salt = {},
                                              std::string_view initialVector = {});
    static std::optional<bytes> EncryptToBytes(std::string_view plainText,
                                               std::string_view password,
                                               std::string_view salt = {},
                                               std::string_view initialVector = {});
    static std::optional<bytes> EncryptToBytes(std::span<const std::uint8_t> plainBytes,
                                               std::string_view password,
                                               std::string_view salt = {},
                                               std::string_view initialVector = {});

    // Spaces back to "+", Base64, decipher, trailing U+0000 of the padding dropped. nullopt
    // for text that is not Base64 or bytes that are not whole 16-byte blocks.
    static std::optional<std::string> Decrypt(std::string_view cipherText,
                                              std::string_view password, std::string_view salt = {},
                                              std::string_view initialVector = {});
    // Deciphers all bytes; the zero padding stays. Ill-formed UTF-8 becomes U+FFFD.
    static std::optional<std::string> Decrypt(std::span<const std::uint8_t> cipherTextBytes,
                                              std::string_view password, std::string_view salt = {},
                                              std::string_view initialVector = {});

    // The 32-byte key for a password and salt text (an empty salt: the class default). The
    // slow part of every call; exposed so a benchmark can weigh it.
    static std::optional<bytes> DeriveKey(std::string_view password, std::string_view salt);

private:
    static const bytes& default_salt();
    static const bytes& default_vector();
};

}  // namespace Common::Cryptography
