/*
 * Pins down small path and system helpers, largely on edge inputs such as empty texts, dotfiles,
 * negative numbers and exponents past the word size. Path checks that need real files make them in
 * a temporary folder. Random results can't be predicted, so they are checked for length, alphabet
 * and being different from one another.
 */
#include "net/PathUtil.h"
#include "net/SystemUtil.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

TEST(PathUtil, ComposePathPicksTheSelectedParts) {
    struct Case {
        const char* path;
        // The flags add up: 1 for the drive, 2 for the folder with its slash, 4 for the name, 8
        // for the extension with its dot. So 12 gives the file name and 15 the whole path.
        int flags;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/game/bin/client.exe", 3, "/opt/game/bin/"},
        {"/opt/game/bin/client.exe", 4, "client"},
        {"/opt/game/bin/client.exe", 8, ".exe"},
        {"/opt/game/bin/client.exe", 12, "client.exe"},
        {"/opt/game/bin/client.exe", 15, "/opt/game/bin/client.exe"},
        {"/opt/game/bin/client.exe", 1, ""}, // no drives here
        {"/opt/game.d/readme", 12, "readme"}, // a dot in a folder is no extension
        {"/opt/game.d/readme", 2, "/opt/game.d/"},
        {"archive.tar.gz", 4, "archive.tar"},
        {"/home/u/.profile", 4, ""},
        {"/home/u/.profile", 8, ".profile"},
        {"/tmp/", 6, "/tmp/"},
        {"", 15, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(net::ComposePath(c.path, c.flags), c.expected) << c.path << " flags " << c.flags;
}

TEST(PathUtil, ModuleDirIsTheFolderOfThisTest) {
    const std::string dir = net::GetModuleDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // Expects the test program to be called tests_net; the folder's closing slash lets the name be
    // appended directly.
    EXPECT_TRUE(std::filesystem::exists(dir + "tests_net"));
}

TEST(PathUtil, PathExistsTellsFilesFromFolders) {
    testsupport::TempDir dir;
    const std::string file = dir.Write("skin.ini", "[SKIN]\n");
    // The second argument says which kind is wanted, true for a folder; an existing path of the
    // other kind gives 0.
    EXPECT_EQ(net::PathExists(file, false), 1);
    EXPECT_EQ(net::PathExists(file, true), 0);
    EXPECT_EQ(net::PathExists(dir.Path(), true), 1);
    EXPECT_EQ(net::PathExists(dir.Path(), false), 0);
    EXPECT_EQ(net::PathExists(dir.File("missing.bmp"), false), 0);
    EXPECT_EQ(net::PathExists("", false), 0);
    EXPECT_EQ(net::PathExists(file + "/below", false), 0);
}

TEST(SystemUtil, VersionWordIsOfTheModernFamily) {
    std::uint32_t word = 0;
    ASSERT_EQ(net::GetWindowsVersionFlags(word), 1);
    EXPECT_GE(word, 16u);
}

TEST(SystemUtil, RandomIdFillsOnlyEmptyTexts) {
    // Room for 30 hex digits and the terminator.
    char id[31];
    // Filled with a non-zero byte so that a length of 30 proves the terminator was written and not
    // just left over. The first byte alone makes the text empty.
    std::memset(id, 0x7F, sizeof id);
    id[0] = '\0';
    ASSERT_EQ(net::MakeRandomIdIfEmpty(id), 1);
    EXPECT_EQ(std::strlen(id), 30u);
    EXPECT_TRUE(std::all_of(id, id + 30, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        << id;

    char other[31] = {};
    ASSERT_EQ(net::MakeRandomIdIfEmpty(other), 1);
    EXPECT_STRNE(id, other);

    char taken[31] = "x";
    EXPECT_EQ(net::MakeRandomIdIfEmpty(taken), 0);
    EXPECT_STREQ(taken, "x");

    // One byte short of what an id needs: the call refuses and leaves the text empty instead of
    // cutting the id.
    char small[30] = {};
    EXPECT_EQ(net::MakeRandomIdIfEmpty(small), 0);
    EXPECT_EQ(small[0], '\0');
}

TEST(SystemUtil, RandomBytesVary) {
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        std::string block(16, '\0');
        ASSERT_EQ(net::FillRandomBytes(block.data(), block.size()), 1);
        seen.insert(block);
    }
    // The set merges equal blocks, so 8 entries mean that no two of the 16-byte blocks were the
    // same.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(net::FillRandomBytes(nullptr, 0), 1);
}

TEST(SystemUtil, PowersOfTwo) {
    struct Case {
        std::int64_t n;
        int log;
    };
    // The result rounds down: 1023 lies between 512 and 1024 and gives 9. Zero and negative
    // numbers give 0, and 2 to the 40th shows that the upper half of the 64 bits counts too.
    for (const Case c : {Case{-4, 0}, Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{1023, 9},
                         Case{1024, 10}, Case{std::int64_t{1} << 40, 40}})
        EXPECT_EQ(net::FloorLog2(c.n), c.log) << c.n;

    EXPECT_EQ(net::PowerOfTwo(-1), 1u);
    EXPECT_EQ(net::PowerOfTwo(0), 1u);
    EXPECT_EQ(net::PowerOfTwo(10), 1024u);
    EXPECT_EQ(net::PowerOfTwo(31), 0x80000000u);
    // An exponent of 32 has to be handled apart from the shift, as shifting a 32-bit value by its
    // full width is undefined.
    EXPECT_EQ(net::PowerOfTwo(32), 0u);
}
