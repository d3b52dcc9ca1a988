/*
 * Checks CDigest's MD5 and SHA-256 against OpenSSL and against fixed hex strings. opensslHex gives
 * the expected value in either letter case, because sha256ToHex writes upper-case digits while
 * md5ToHex returns lower-case ones.
 */
#include "common/CDigest.h"
#include "transport/CHttpClient.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

std::string opensslHex(const EVP_MD* type, const std::string& data, bool upper)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, type, nullptr);
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0x0F];
    }
    return hex;
}

// Block boundaries of both digests: the length field moves to a second block at 56 bytes.
class DigestLengthTest : public ::testing::TestWithParam<int>
{
};

TEST_P(DigestLengthTest, MatchesOpenSslAtBlockBoundaries)
{
    std::string input;
    for (int i = 0; i < GetParam(); ++i)
        input += static_cast<char>('a' + i % 26);

    // Larger than the 65 bytes that get written and filled with '#', so that a write past the NUL
    // shows.
    char out[80];
    std::fill(std::begin(out), std::end(out), '#');
    ASSERT_EQ(out, CDigest::sha256ToHex(input.data(), static_cast<int64_t>(input.size()), out));
    EXPECT_EQ(opensslHex(EVP_sha256(), input, true), std::string(out));
    // 64 digits and a NUL, nothing beyond.
    for (size_t i = 65; i < sizeof(out); ++i)
        EXPECT_EQ('#', out[i]) << "byte " << i;

    EXPECT_EQ(opensslHex(EVP_md5(), input, false), CDigest::md5ToHex(input));
}

// 55 bytes plus the 0x80 byte and the 8-byte length fill one 64-byte block exactly; 56 bytes need
// a second block. 119 and 120 repeat this one block later.
INSTANTIATE_TEST_SUITE_P(Lengths, DigestLengthTest, ::testing::Values(0, 1, 55, 56, 57, 63, 64, 119, 120));

TEST(DigestTest, GoldenVectorsOfTheLogins)
{
    EXPECT_EQ("d47f49bee67616fe1efa2346e933e9dd", CDigest::md5ToHex("Passw0rd"));
    // The web login hashes twice and lower-cases each step.
    EXPECT_EQ("1d72a1164f4c201bd98223f3493b0a4a1a2094c5f4878443967a3a7c6dfd7d4a",
              CHttpClient::loginPasswordHash("Passw0rd", "s4lt", "v123"));
    char out[65];
    CDigest::sha256ToHex("Passw0rds4lt", 12, out);
    EXPECT_EQ("626CCA1542A7C3A7F3D9B97FEE3D3ED0D0587547DED0ED466C233271FCA4553F", std::string(out));
}

TEST(DigestTest, Md5StopsAtTheFirstNulAndHashesUtf8Bytes)
{
    // The explicit length 7 keeps the NUL and "def" in the string; built from the bare literal it
    // would end at "abc", and the check would prove nothing.
    EXPECT_EQ(CDigest::md5ToHex("abc"), CDigest::md5ToHex(std::string("abc\0def", 7)));
    EXPECT_EQ(opensslHex(EVP_md5(), "密码", false), CDigest::md5ToHex("密码"));
}

TEST(DigestTest, Sha256HashesEmbeddedNulBytes)
{
    const std::string input("a\0b", 3);
    char out[65];
    CDigest::sha256ToHex(input.data(), 3, out);
    EXPECT_EQ(opensslHex(EVP_sha256(), input, true), std::string(out));
}

} // namespace
