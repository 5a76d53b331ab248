#include "engine/data/crypto.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine::crypto {
namespace {

bytes hex(std::string_view h) { return from_hex(h).value(); }

const bytes key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const bytes iv = hex("000102030405060708090a0b0c0d0e0f");

TEST(AesTest, MatchesKnownVectors) {
    struct row {
        bytes plain;  // as the caller gives it
        const char* cipher;
    };
    // Expected values from the openssl command line on the zero-padded input:
    //   printf '<input>' (+ zero bytes to a whole block) |
    //     openssl enc -aes-256-cbc -K 603deb...dff4 -iv 000102...0f -nopad | xxd -p
    // The first row is also NIST SP 800-38A F.2.5.
    const row rows[] = {
        {hex("6bc1bee22e409f96e93d7e117393172a"), "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
        {bytes(as_bytes("The quick brown fox jumps").begin(),
               as_bytes("The quick brown fox jumps").end()),
         "993f48c817946d0ccba1d7c53813cf84f462259d0e1333bfafd0ac3ec694c7b0"},
    };
    for (const row& r : rows) {
        const std::optional<bytes> c = aes256_cbc_encrypt(key, iv, r.plain);
        ASSERT_TRUE(c);
        EXPECT_EQ(to_hex(*c), r.cipher);
        const std::optional<bytes> p = aes256_cbc_decrypt(key, iv, *c);
        ASSERT_TRUE(p);
        // The zero padding stays on: the caller strips it.
        bytes padded = r.plain;
        padded.resize(c->size(), 0);
        EXPECT_EQ(*p, padded);
    }
}

TEST(AesTest, EmptyWholeAndBrokenInputs) {
    log::set_console(false);
    EXPECT_EQ(aes256_cbc_encrypt(key, iv, {}), bytes{});
    EXPECT_EQ(aes256_cbc_decrypt(key, iv, {}), bytes{});
    EXPECT_EQ(aes256_cbc_encrypt(key, iv, bytes(32, 1))->size(), 32u);  // nothing added
    EXPECT_EQ(aes256_cbc_encrypt(key, iv, bytes(33, 1))->size(), 48u);
    EXPECT_FALSE(aes256_cbc_decrypt(key, iv, bytes(15, 0)));
    EXPECT_FALSE(aes256_cbc_decrypt(key, iv, bytes(17, 0)));
    EXPECT_FALSE(aes256_cbc_encrypt(bytes(16, 0), iv, bytes(16, 0)));
    EXPECT_FALSE(aes256_cbc_encrypt(key, bytes(8, 0), bytes(16, 0)));
    log::set_console(true);
}

TEST(Pbkdf2Test, MatchesKnownVectors) {
    struct row {
        std::string password;
        bytes salt;
        int iterations;
        std::size_t length;
        const char* key;
    };
    // Expected values from the openssl command line:
    //   openssl kdf -keylen <n> -kdfopt digest:SHA1 -kdfopt pass:<password>
    //     -kdfopt salt:<salt> (or hexsalt:<hex>) -kdfopt iter:<n> PBKDF2
    // The first row is also RFC 6070's first vector.
    const row rows[] = {
        {"password", hex("73616c74"), 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", hex("73616c7473616c74"), 1000, 32,
         "e9febff54bfce668fde301acc85563cc9dc71ef6f8d7aaef067365be0e5e6522"},
        {"tuzk", hex("0102030405060708"), 1000, 48,
         "235085a1491923790c6d17d9f86e53130aa16b9a8e0e11ace269e8f171836ea7"
         "9c6660f0e5b68f15394ee113392de329"},
    };
    for (const row& r : rows) {
        const std::optional<bytes> k =
            pbkdf2_hmac_sha1(as_bytes(r.password), r.salt, r.iterations, r.length);
        ASSERT_TRUE(k);
        EXPECT_EQ(to_hex(*k), r.key);
    }
    EXPECT_FALSE(pbkdf2_hmac_sha1(as_bytes("p"), as_bytes("s"), 0, 16));
    EXPECT_EQ(pbkdf2_hmac_sha1({}, {}, 1, 4)->size(), 4u);
}

TEST(Sha256Test, MatchesKnownVectors) {
    // FIPS 180-2 examples, and the empty message.
    const std::pair<const char*, const char*> rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [text, digest] : rows) EXPECT_EQ(to_hex(sha256(as_bytes(text))), digest);
}

TEST(Base64Test, EncodesAndDecodesStrictly) {
    // RFC 4648 section 10.
    const std::pair<const char*, const char*> good[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, text] : good) {
        EXPECT_EQ(base64_encode(as_bytes(plain)), text);
        const std::optional<bytes> back = base64_decode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
    const char* bad[] = {"Zg",    "Zg=",   "Z===", "====", "Zg==Zg==", "Zm9v\n",
                         " Zm9v", "Zm 9v", "Zm9-", "Zm9_", "Zm9v!A=="};
    for (const char* text : bad) EXPECT_FALSE(base64_decode(text)) << text;

    bytes big(200000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(base64_decode(base64_encode(big)), big);
}

}  // namespace
}  // namespace engine::crypto
