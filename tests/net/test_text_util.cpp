/*
 * Checks the cutting of text at bars, the hex printing of bytes and the bounded string copy.
 * SplitFields takes writable text and hands back raw pointers, so the table cases go through
 * SplitCopy, which lends it a scratch buffer and turns the pointers into owned strings. Outputs
 * are preset to values no correct result has, a pointer of 1 or a run of 'X', so that a write that
 * is missing or goes too far shows.
 */
#include "net/TextUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using net::SplitFields;

namespace {

struct Split {
    std::vector<std::string> fields;
    // Empty when SplitFields reported no rest, which is not the same as a rest of length zero.
    std::optional<std::string> rest;
};

// The input must fit 256 bytes with its terminator, and max must not exceed the 64 pointers of the
// array.
Split SplitCopy(const char* input, int max) {
    std::array<char, 256> text{};
    std::strcpy(text.data(), input);
    std::array<char*, 64> fields{};
    // Not null on purpose: SplitFields has to write null itself when nothing is left over.
    char* rest = reinterpret_cast<char*>(1);
    const int count = SplitFields(text.data(), fields.data(), max, &rest);
    Split result;
    for (int i = 0; i < count; ++i)
        result.fields.emplace_back(fields[static_cast<std::size_t>(i)]);
    if (rest != nullptr)
        result.rest = rest;
    return result;
}

} // namespace

TEST(SplitFields, CutsAtBarsUpToTheLimit) {
    struct Case {
        const char* input;
        int max;
        std::vector<std::string> fields;
        const char* rest;
    };
    const Case cases[] = {
        {"1|host|7", 30, {"1", "host", "7"}, nullptr},
        {"a|b|c", 2, {"a", "b"}, "c"},
        {"a|b|", 30, {"a", "b", ""}, nullptr}, // a trailing bar gives an empty last field
        {"a|b|", 2, {"a", "b"}, nullptr}, // nothing after the bar: no rest
        {"", 30, {""}, nullptr},
        {"||", 30, {"", "", ""}, nullptr},
        {"a|b|c", 0, {"a"}, "b|c"}, // 0 or less still yields the first field
        {"a|b|c", -5, {"a"}, "b|c"},
        {"solo", 1, {"solo"}, nullptr},
        // UTF-8 Chinese text keeps every character whole.
        {"\xE5\xBC\xA0\xE4\xB8\x89|\xE6\x9D\x8E\xE5\x9B\x9B|3",
         30,
         {"\xE5\xBC\xA0\xE4\xB8\x89", "\xE6\x9D\x8E\xE5\x9B\x9B", "3"},
         nullptr},
        {"\xE4\xB8\xAD|\xE6\x96\x87|x", 1, {"\xE4\xB8\xAD"}, "\xE6\x96\x87|x"},
    };
    for (const Case& c : cases) {
        const Split got = SplitCopy(c.input, c.max);
        EXPECT_EQ(got.fields, c.fields) << c.input << " max " << c.max;
        EXPECT_EQ(got.rest, c.rest == nullptr ? std::nullopt : std::optional<std::string>(c.rest)) << c.input;
    }
}

TEST(SplitFields, NullTextGivesNoFieldsAndRestMayBeOmitted) {
    char* fields[2] = {};
    char* rest = reinterpret_cast<char*>(1);
    EXPECT_EQ(SplitFields(nullptr, fields, 2, &rest), 0);
    EXPECT_EQ(rest, nullptr);
    char text[] = "a|b|c";
    // The array holds two pointers, so the limit of 2 is also what keeps the third field of
    // "a|b|c" from being stored.
    EXPECT_EQ(SplitFields(text, fields, 2, nullptr), 2);
    EXPECT_STREQ(fields[1], "b");
}

TEST(TextUtil, BytesToHexAppendsLowercasePairs) {
    std::string text = "id:";
    const unsigned char bytes[] = {0x00, 0x0F, 0xAB, 0xFF};
    net::BytesToHex(bytes, 4, text);
    EXPECT_EQ(text, "id:000fabff");
    // Counts of zero and below append nothing, so the text from the first call must stand
    // unchanged.
    net::BytesToHex(bytes, 0, text);
    net::BytesToHex(bytes, -3, text);
    EXPECT_EQ(text, "id:000fabff");
}

TEST(TextUtil, CopyStringBoundedFollowsTheBoundedCopy) {
    char out[8];
    std::memset(out, 'X', sizeof out);
    net::CopyStringBounded(out, "abc", 6);
    // The length 8 is given for both strings because the zeros inside would otherwise end them
    // early.
    EXPECT_EQ(std::string(out, 8), std::string("abc\0\0\0XX", 8)); // zero-padded to n

    std::memset(out, 'X', sizeof out);
    net::CopyStringBounded(out, "abcdef", 3);
    EXPECT_EQ(std::string(out, 8), "abcXXXXX"); // no terminator when the source is long

    std::memset(out, 'X', sizeof out);
    net::CopyStringBounded(out, "whole", -1);
    // With -1 the five letters and their terminator are written, six bytes, and the last two keep
    // their 'X'.
    EXPECT_EQ(std::string(out, 8), std::string("whole\0XX", 8));

    std::memset(out, 'X', sizeof out);
    net::CopyStringBounded(out, nullptr, 4);
    net::CopyStringBounded(nullptr, "abc", 4);
    net::CopyStringBounded(out, "abc", -2);
    EXPECT_EQ(std::string(out, 8), "XXXXXXXX");
}
