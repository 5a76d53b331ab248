#include "game/core/aes.h"

#include <gtest/gtest.h>

#include "engine/data/crypto.h"

namespace {

using Common::Cryptography::AES;

constexpr const char* password = "0f1e2d3c4b5a4697a8b9c0d1e2f30415";
constexpr const char* salt = "12345678";
constexpr const char* iv = "abcdefgh12345678";

// Expected texts from Python's hashlib.pbkdf2_hmac('sha1', password, salt, 1000, 32) and
// `openssl enc -aes-256-cbc -nopad` over the zero-padded bytes, then Base64.
TEST(AesTest, MatchesAnIndependentImplementation) {
    struct row {
        const char* plain;
        const char* base64;
    };
    const row rows[] = {
        {"{\"a\":1}\n{}", "Xs+rYyrhOe07MnUIT4lFgg=="},
        {"0123456789abcdef", "ZwOPxYtgqXCprVIp9aTCfg=="},  // a whole block: no padding block
        {"N\xc3\xa4\xe5\x90\x8d", "A6KDkS+C5+pDCX52bIQMYg=="},
    };
    for (const row& r : rows) {
        EXPECT_EQ(AES::Encrypt(r.plain, password, salt, iv).value(), r.base64) << r.plain;
        EXPECT_EQ(AES::Decrypt(std::string_view(r.base64), password, salt, iv).value(), r.plain);
    }
}

TEST(AesTest, TextFormRepairsSpacesAndDropsThePadding) {
    // "+" turned into spaces by a form encoding still reads.
    EXPECT_EQ(AES::Decrypt(std::string_view("Xs rYyrhOe07MnUIT4lFgg=="), password, salt, iv),
              "{\"a\":1}\n{}");
    // The byte form keeps the zero padding.
    const auto raw = engine::crypto::base64_decode("Xs+rYyrhOe07MnUIT4lFgg==").value();
    const std::string padded =
        AES::Decrypt(std::span<const std::uint8_t>(raw), password, salt, iv).value();
    EXPECT_EQ(padded.size(), 16u);
    EXPECT_EQ(padded.substr(10), std::string(6, '\0'));
}

TEST(AesTest, EmptySaltAndVectorSelectTheClassDefaults) {
    const std::string with_defaults = AES::Encrypt("hello", password).value();
    EXPECT_NE(with_defaults, AES::Encrypt("hello", password, salt, iv).value());
    EXPECT_EQ(AES::Decrypt(std::string_view(with_defaults), password, "", "").value(), "hello");
}

TEST(AesTest, DamagedCipherTextIsRefusedNotGuessed) {
    const char* bad[] = {
        "not base64!",             // outside the alphabet
        "Xs+rYyrhOe07MnUIT4lFgg",  // cut: not a multiple of four
        "AAAA",                    // Base64, but 3 bytes: not a whole block
        "Xs+rYyrhOe07MnUIT4lFgg==\n",
    };
    for (const char* b : bad)
        EXPECT_FALSE(AES::Decrypt(std::string_view(b), password, salt, iv)) << b;
    // Empty in, empty out: zero blocks are a whole number of blocks.
    EXPECT_EQ(AES::Decrypt(std::string_view(""), password, salt, iv).value(), "");
}

TEST(AesTest, AnotherPasswordGivesMeaninglessTextNotACrash) {
    const std::string c = AES::Encrypt("{\"mode\":2}", password, salt, iv).value();
    const std::optional<std::string> other = AES::Decrypt(std::string_view(c), "foreign", salt, iv);
    ASSERT_TRUE(other);
    EXPECT_NE(*other, "{\"mode\":2}");
}

}  // namespace
