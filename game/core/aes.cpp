/*
 * Turns text into a line of Base64 ciphertext and back, under a key derived from a password. The
 * text overloads only convert at the edges and hand over to the byte overloads, which derive the
 * key, settle the vector and run the cipher. Reading back needs the same password, salt and vector
 * as writing. A failure at any stage travels up as an empty optional.
 */
#include "game/core/aes.h"

#include "engine/core/text.h"
#include "engine/data/crypto.h"

namespace Common::Cryptography {
namespace {

namespace crypto = engine::crypto;

// Copies the bytes as they are, without converting, so the caller must already hold UTF-8.
crypto::bytes utf8_bytes(std::string_view s) {
    const crypto::bytes_view v = crypto::as_bytes(s);
    return {v.begin(), v.end()};
}

}  // namespace

// Built on the first call and shared afterwards. Text written with the default salt can only be
// read while this value stays the same.
const AES::bytes& AES::default_salt() {
    static const bytes salt = utf8_bytes("30517264");
    return salt;
}

// CBC needs a vector of exactly one AES block, so this text must keep its 16 characters.
const AES::bytes& AES::default_vector() {
    static const bytes iv = utf8_bytes("p3x8k1m9q5z2w7c4");
    return iv;
}

// The iteration count shapes the key as much as the password does; changing it makes everything
// written before unreadable.
std::optional<AES::bytes> AES::DeriveKey(std::string_view password, std::string_view salt) {
    const bytes salt_bytes = salt.empty() ? default_salt() : utf8_bytes(salt);
    return crypto::pbkdf2_hmac_sha1(crypto::as_bytes(password), salt_bytes, iterations,
                                    crypto::aes_key_size);
}

std::optional<AES::bytes> AES::EncryptToBytes(std::span<const std::uint8_t> plainBytes,
                                              std::string_view password, std::string_view salt,
                                              std::string_view initialVector) {
    const std::optional<bytes> key = DeriveKey(password, salt);
    if (!key) return std::nullopt;
    const bytes iv = initialVector.empty() ? default_vector() : utf8_bytes(initialVector);
    return crypto::aes256_cbc_encrypt(*key, iv, plainBytes);
}

std::optional<AES::bytes> AES::EncryptToBytes(std::string_view plainText, std::string_view password,
                                              std::string_view salt,
                                              std::string_view initialVector) {
    return EncryptToBytes(crypto::as_bytes(plainText), password, salt, initialVector);
}

std::optional<std::string> AES::Encrypt(std::string_view plainText, std::string_view password,
                                        std::string_view salt, std::string_view initialVector) {
    const std::optional<bytes> c = EncryptToBytes(plainText, password, salt, initialVector);
    if (!c) return std::nullopt;
    return crypto::base64_encode(*c);
}

std::optional<std::string> AES::Decrypt(std::span<const std::uint8_t> cipherTextBytes,
                                        std::string_view password, std::string_view salt,
                                        std::string_view initialVector) {
    const std::optional<bytes> key = DeriveKey(password, salt);
    if (!key) return std::nullopt;
    const bytes iv = initialVector.empty() ? default_vector() : utf8_bytes(initialVector);
    const std::optional<bytes> plain = crypto::aes256_cbc_decrypt(*key, iv, cipherTextBytes);
    if (!plain) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(plain->data()), plain->size());
    // Ill-formed sequences are replaced here, so arbitrary binary data does not come back byte for
    // byte through this overload.
    return engine::sanitize_utf8(text);
}

std::optional<std::string> AES::Decrypt(std::string_view cipherText, std::string_view password,
                                        std::string_view salt, std::string_view initialVector) {
    // Form encoding turns "+" into spaces; nothing else in Base64 is a space.
    std::string repaired(cipherText);
    for (char& c : repaired)
        if (c == ' ') c = '+';
    const std::optional<bytes> raw = crypto::base64_decode(repaired);
    if (!raw) return std::nullopt;
    // The span selects the byte overload, which does the deciphering.
    std::optional<std::string> text =
        Decrypt(std::span<const std::uint8_t>(*raw), password, salt, initialVector);
    // A text of 20 bytes was padded to 32 and comes back with 12 zero bytes, which are cut here.
    // Zero characters that ended the original text are cut with them.
    if (!text) return std::nullopt;
    while (!text->empty() && text->back() == '\0') text->pop_back();
    return text;
}

}  // namespace Common::Cryptography
