#include "platform/core/Cp936.h"

#include <gtest/gtest.h>

#include <string>

using platform::Cp936ToUtf8;
using platform::CutCp936;
using platform::Utf8ToCp936;
using platform::Utf8ToCp936Bounded;

namespace {

const std::string kZhongWenCp936 = "\xD6\xD0\xCE\xC4"; // 中文
const std::string kZhongWenUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";

} // namespace

TEST(Cp936, ConvertsBothWays) {
    struct Case {
        std::string utf8;
        std::string cp936;
    };
    const Case cases[] = {
        {"", ""},
        {"plain ASCII|7", "plain ASCII|7"},
        {kZhongWenUtf8, kZhongWenCp936},
        {"\xE5\xAE\x8B\xE4\xBD\x93", "\xCB\xCE\xCC\xE5"}, // 宋体
        {"a\xE4\xB9\x9A"
         "b",
         "a\x81]b"}, // a trail byte that looks like ']'
        {"\xE2\x82\xAC", "\x80"}, // the euro sign of the Windows table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp936(c.utf8), c.cp936) << c.utf8;
        EXPECT_EQ(Cp936ToUtf8(c.cp936), c.utf8) << c.utf8;
    }
}

TEST(Cp936, BadInputIsReplacedAndDecodingGoesOn) {
    // 0xFF starts nothing; 0x81 0x20 is a lead byte without a trail; a lone lead byte ends the text.
    EXPECT_EQ(Cp936ToUtf8("a\xFF"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Cp936ToUtf8("\x81 x"), "\xEF\xBF\xBD x");
    EXPECT_EQ(Cp936ToUtf8(kZhongWenCp936 + "\xD6"), kZhongWenUtf8 + "\xEF\xBF\xBD");

    // A character the code page lacks, broken UTF-8 and a cut-off sequence each become one '?', and the
    // plain character behind a broken sequence survives.
    EXPECT_EQ(Utf8ToCp936("x\xF0\x9F\x98\x80y"), "x?y");
    EXPECT_EQ(Utf8ToCp936("x\xE4"
                          "A"),
              "x?A");
    EXPECT_EQ(Utf8ToCp936("x\xC3"), "x?");
    EXPECT_EQ(Utf8ToCp936("\x80\x80"), "??");

    // Long input goes through in pieces without losing bytes at the joins.
    std::string longUtf8;
    std::string longCp936;
    for (int i = 0; i < 2000; ++i) {
        longUtf8 += kZhongWenUtf8 + "x";
        longCp936 += kZhongWenCp936 + "x";
    }
    EXPECT_EQ(Utf8ToCp936(longUtf8), longCp936);
    EXPECT_EQ(Cp936ToUtf8(longCp936), longUtf8);
}

TEST(Cp936, CutKeepsWholeCharacters) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {kZhongWenCp936, 4, kZhongWenCp936},
        {kZhongWenCp936, 3, "\xD6\xD0"}, // never half of 文
        {kZhongWenCp936, 1, ""},
        {"a" + kZhongWenCp936, 2, "a"},
        {"a" + kZhongWenCp936, 3, "a\xD6\xD0"},
        {"\x81]x", 1, ""}, // ']' here is a trail byte, not a character
        {"ab\xD6", 10, "ab"}, // dangling lead byte at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutCp936(c.text, c.max), c.expected) << c.max;
}

TEST(Cp936, BoundedConversionCountsCodePageBytes) {
    // Thirty-one bytes of code page 936 hold fifteen Chinese characters, not ten and a third as the
    // UTF-8 length would suggest, and never fifteen and a half.
    std::string sixteen;
    for (int i = 0; i < 8; ++i)
        sixteen += kZhongWenUtf8;
    const std::string cut = Utf8ToCp936Bounded(sixteen, 31);
    EXPECT_EQ(cut.size(), 30u);
    EXPECT_EQ(Cp936ToUtf8(cut), sixteen.substr(0, 15 * 3));
}
