/*
 * Wraps OpenSSL calls in functions that take byte views and return fresh buffers, and converts
 * bytes to and from Base64 and hex. Both AES directions run through one helper that checks sizes,
 * pads and drives the cipher context. Lengths are checked or cut into chunks before they are
 * narrowed wherever OpenSSL takes an int. No function keeps state for a later call, so they can be
 * called in any order.
 */
#include "engine/data/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>

#include "engine/core/log.h"

namespace engine::crypto {
namespace {

struct ctx_deleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// OpenSSL wants a real pointer even for zero bytes.
const std::uint8_t* data_or_empty(bytes_view v) {
    static const std::uint8_t empty = 0;
    return v.empty() ? &empty : v.data();
}

std::optional<bytes> aes256_cbc(bytes_view key, bytes_view iv, bytes_view in, bool encrypt) {
    if (key.size() != aes_key_size || iv.size() != aes_block_size) {
        log::warn("crypto: AES-256-CBC needs a 32-byte key and a 16-byte IV");
        return std::nullopt;
    }
    // The length is passed to OpenSSL as an int; leaving one block spare keeps it in range after
    // padding has rounded it up.
    if (in.size() > static_cast<std::size_t>(INT_MAX) - aes_block_size) return std::nullopt;
    // Lives outside the branch because `in` is pointed at it and must stay valid until the cipher
    // has run.
    bytes padded;
    if (in.size() % aes_block_size != 0) {
        if (!encrypt) return std::nullopt;
        padded.assign(in.begin(), in.end());
        // Rounds up to whole blocks: 20 bytes give 20 / 16 + 1 = 2 blocks, so 12 zero bytes are
        // added.
        padded.resize((in.size() / aes_block_size + 1) * aes_block_size, 0);
        in = padded;
    }
    bytes out(in.size());
    if (in.empty()) return out;
    std::unique_ptr<EVP_CIPHER_CTX, ctx_deleter> ctx(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    // The chain stops at the first failing call. Padding is switched off before any data goes in;
    // otherwise OpenSSL would add its own PKCS#7 padding when encrypting and expect it when
    // decrypting.
    const bool ok =
        ctx &&
        EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                          encrypt ? 1 : 0) == 1 &&
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
        EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())) == 1 &&
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) == 1;
    if (!ok || static_cast<std::size_t>(n + tail) != out.size()) {
        log::warn("crypto: AES-256-CBC failed");
        return std::nullopt;
    }
    return out;
}

// Leaves out '=', so padding still in the body after base64_decode has cut at most two from the
// end is refused.
bool in_alphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<bytes> aes256_cbc_encrypt(bytes_view key, bytes_view iv, bytes_view plaintext) {
    return aes256_cbc(key, iv, plaintext, true);
}

std::optional<bytes> aes256_cbc_decrypt(bytes_view key, bytes_view iv, bytes_view ciphertext) {
    return aes256_cbc(key, iv, ciphertext, false);
}

std::optional<bytes> pbkdf2_hmac_sha1(bytes_view password, bytes_view salt, int iterations,
                                      std::size_t key_length) {
    if (iterations < 1 || password.size() > INT_MAX || salt.size() > INT_MAX ||
        key_length > INT_MAX)
        return std::nullopt;
    bytes out(key_length);
    if (key_length == 0) return out;
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(data_or_empty(password)),
                          static_cast<int>(password.size()), data_or_empty(salt),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(),
                          static_cast<int>(key_length), out.data()) != 1) {
        log::warn("crypto: PBKDF2 failed");
        return std::nullopt;
    }
    return out;
}

bytes sha256(bytes_view data) {
    bytes out(sha256_size);
    unsigned int n = 0;
    if (EVP_Digest(data_or_empty(data), data.size(), out.data(), &n, EVP_sha256(), nullptr) != 1 ||
        n != sha256_size) {
        // Cannot happen with a working OpenSSL; an all-zero digest simply matches nothing.
        log::error("crypto: SHA-256 failed");
        std::fill(out.begin(), out.end(), std::uint8_t{0});
    }
    return out;
}

std::string base64_encode(bytes_view data) {
    // Whole groups of 3 bytes per call, so the pieces join without padding in between.
    constexpr std::size_t chunk = 3 * 16384;
    // Four characters per started group of 3, plus the NUL: 4 bytes give 6 / 3 * 4 + 1 = 9, cut to
    // 8 at the end. Each chunk's NUL is overwritten by the next chunk.
    std::string out((data.size() + 2) / 3 * 4 + 1, '\0');  // EVP_EncodeBlock ends with a NUL
    std::size_t len = 0;
    for (std::size_t at = 0; at < data.size(); at += chunk) {
        const std::size_t n = std::min(chunk, data.size() - at);
        len += static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + len), data.data() + at,
                            static_cast<int>(n)));
    }
    out.resize(len);
    return out;
}

std::optional<bytes> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    const std::string_view body = text.substr(0, text.size() - pad);
    if (!std::all_of(body.begin(), body.end(), in_alphabet)) return std::nullopt;
    // EVP_DecodeBlock would skip white space at the ends and counts padding as zero bytes; the
    // check above and the trim below take care of both.
    constexpr std::size_t chunk = 4 * 16384;
    bytes out(text.size() / 4 * 3);
    std::size_t len = 0;
    // A chunk is a multiple of 4 characters, so no group is split and padding can appear only in
    // the last one.
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        const std::size_t n = std::min(chunk, text.size() - at);
        const int got = EVP_DecodeBlock(out.data() + len,
                                        reinterpret_cast<const unsigned char*>(text.data() + at),
                                        static_cast<int>(n));
        if (got < 0) return std::nullopt;
        len += static_cast<std::size_t>(got);
    }
    // The decoder returns 3 bytes for each 4 characters: "TQ==" gives 3, less 2 for the padding,
    // leaving 1.
    out.resize(len - pad);
    return out;
}

std::string to_hex(bytes_view data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::optional<bytes> from_hex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hex_value(text[i]), lo = hex_value(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Both digits are known to be 0 to 15 here: "4f" gives 4 << 4 | 15 = 79.
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return out;
}

bytes random_bytes(std::size_t n) {
    bytes out(n);
    if (n == 0) return out;
    if (n <= INT_MAX && RAND_bytes(out.data(), static_cast<int>(n)) == 1) return out;
    std::random_device rd;
    // Reached when n does not fit an int or RAND_bytes fails; each draw supplies one byte, its low
    // eight bits.
    for (auto& b : out) b = static_cast<std::uint8_t>(rd());
    return out;
}

}  // namespace engine::crypto
