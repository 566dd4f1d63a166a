#include "platform/core/Ini.h"
#include "platform/core/IniCache.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <tuple>

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;
using testsupport::TempDir;

namespace {

// Code page 936 bytes, as the files on disk hold them.
const char kProfile[] = "orphan=before any section\r\n"
                        "; comment=not a key\r\n"
                        "[Skin]\r\n"
                        "  Name  =  blue sky  \r\n"
                        "name=second one loses\r\n"
                        "Path=\"  quoted  \"\r\n"
                        "Bare\r\n"
                        "Empty=\r\n"
                        "\r\n"
                        "[ Advert ]\r\n"
                        "Url=http://example.invalid/\r\n"
                        "\xD7\xD6\xCC\xE5=\xCB\xCE\xCC\xE5\r\n" // 字体=宋体
                        "\x81"
                        "A=upper trail\r\n" // 丄: its trail byte is the letter A
                        "[\x81]]\r\n" // 乚: its trail byte is ']'
                        "Key=inside\r\n"
                        "[skin]\r\n"
                        "Name=duplicate section loses\r\n"
                        "Extra=only in the duplicate\r\n"
                        "[GameSet]\r\n"
                        "Silence=1\r\n"
                        "Neg=-12\r\n"
                        "Hex=0x1F\r\n"
                        "Junk=abc\r\n"
                        "Lead=42 apples\r\n"
                        "Blank=\r\n"
                        "Big=4294967295\r\n"
                        "Plus=+7\r\n";

class IniRead : public ::testing::Test {
protected:
    TempDir m_dir;
    std::string m_path = m_dir.Write("game.ini", kProfile);
};

} // namespace

TEST_F(IniRead, FindsValuesByWindowsRules) {
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"SKIN", "NAME", "blue sky"}, // case of both ignored, value trimmed
        {"skin", "Path", "  quoted  "}, // one pair of quotes removed, inside kept
        {"Skin", "Bare", ""}, // a key without '='
        {"Skin", "Empty", ""},
        {"Skin", "Extra", "dflt"}, // only the first [skin] is searched
        {"Skin", "Url", "dflt"}, // a key of the next section
        {"Advert", "Url", "http://example.invalid/"}, // blanks inside the brackets
        {"Advert", "\xE5\xAD\x97\xE4\xBD\x93", "\xE5\xAE\x8B\xE4\xBD\x93"}, // 字体 = 宋体, in UTF-8
        {"Advert", "\xE4\xB8\x84", "upper trail"}, // 丄
        {"Advert", "\xE4\xB9\xA4", "dflt"}, // 乤 differs only in the trail byte's case
        {"\xE4\xB9\x9A", "key", "inside"}, // a section named 乚
        {"Advert", "Key", "dflt"},
        {"", "orphan", "dflt"}, // lines ahead of every section belong to none
        {"Skin", "; comment", "dflt"},
        {"NoSuchSection", "Name", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", m_path), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniRead, MissingFileGivesTheDefaultWithoutTrailingBlanks) {
    EXPECT_EQ(GetPrivateProfileString("Skin", "Name", "fallback  ", m_dir.File("missing.ini")), "fallback");
    EXPECT_EQ(GetPrivateProfileString("Skin", "Name", "", m_dir.Path()), ""); // a folder, not a file
    EXPECT_EQ(GetPrivateProfileInt("Skin", "Name", 9, m_dir.File("missing.ini")), 9);
}

TEST_F(IniRead, IntegersParseLikeWindows) {
    struct Case {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"Silence", 1}, {"Neg", -12}, {"Hex", 31}, {"Junk", 0},     {"Lead", 42},
        {"Blank", 77},  {"Big", -1},  {"Plus", 7}, {"Missing", 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("GameSet", c.key, 77, m_path), c.expected) << c.key;
}

TEST(IniWrite, ReplacesOneValueAndKeepsEveryOtherByte) {
    TempDir dir;
    const std::string path = dir.Write("a.ini", "; top\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nx=3\r\n");

    ASSERT_TRUE(WritePrivateProfileString("a", "X", "a much longer value", path));
    EXPECT_EQ(TempDir::Read(path), "; top\r\n[A]\r\nX=a much longer value\r\ny=2\r\n\r\n[B]\r\nx=3\r\n");
    EXPECT_EQ(GetPrivateProfileString("A", "y", "", path), "2"); // the next line survived
    EXPECT_EQ(GetPrivateProfileString("B", "x", "", path), "3");

    ASSERT_TRUE(WritePrivateProfileString("A", "x", "", path));
    EXPECT_EQ(TempDir::Read(path), "; top\r\n[A]\r\nx=\r\ny=2\r\n\r\n[B]\r\nx=3\r\n");
}

TEST(IniWrite, AddsKeysAndSectionsWhereTheyBelong) {
    TempDir dir;
    const std::string path = dir.Write("a.ini", "[A]\nx=1\n\n; about B\n[B]\nx=3");

    ASSERT_TRUE(WritePrivateProfileString("A", "new", "v", path));
    EXPECT_EQ(TempDir::Read(path), "[A]\nx=1\nnew=v\n\n; about B\n[B]\nx=3");

    ASSERT_TRUE(WritePrivateProfileString("B", "z", "9", path)); // the last line had no line break
    EXPECT_EQ(TempDir::Read(path), "[A]\nx=1\nnew=v\n\n; about B\n[B]\nx=3\nz=9\n");

    ASSERT_TRUE(WritePrivateProfileString("C", "k", "v", path));
    EXPECT_EQ(TempDir::Read(path), "[A]\nx=1\nnew=v\n\n; about B\n[B]\nx=3\nz=9\n[C]\nk=v\n");

    // A last line that ends in a lone CR is no line ended: the new entry must not join it.
    const std::string cr = dir.Write("cr.ini", "[D]\r\nx=1\r");
    ASSERT_TRUE(WritePrivateProfileString("D", "k", "v", cr));
    EXPECT_EQ(TempDir::Read(cr), "[D]\r\nx=1\r\nk=v\r\n");
    EXPECT_EQ(GetPrivateProfileString("D", "k", "", cr), "v");
    EXPECT_EQ(GetPrivateProfileString("D", "x", "", cr), "1");
}

TEST(IniWrite, CreatesTheFileInCodePage936) {
    TempDir dir;
    const std::string path = dir.File("new.ini");
    ASSERT_TRUE(WritePrivateProfileString("GAMESET", "\xE5\xAD\x97\xE4\xBD\x93", "\xE5\xAE\x8B\xE4\xBD\x93", path));
    EXPECT_EQ(TempDir::Read(path), "[GAMESET]\r\n\xD7\xD6\xCC\xE5=\xCB\xCE\xCC\xE5\r\n");
    EXPECT_EQ(GetPrivateProfileString("gameset", "\xE5\xAD\x97\xE4\xBD\x93", "", path), "\xE5\xAE\x8B\xE4\xBD\x93");
}

TEST(IniWrite, RefusesWhatWouldNotStayOneLine) {
    TempDir dir;
    const std::string original = "[A]\r\nx=1\r\n";
    const std::string path = dir.Write("a.ini", original);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"A", "x", "1\r\n[Admin]\r\nrights=all"},
        {"A", "x\nz", "1"},
        {"A]x", "k", "1"},
        {"A", "k=v", "1"},
        {"A", "[k", "1"},
        {"A", ";k", "1"},
        {"A", "", "1"},
        {"", "k", "1"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, path)) << c.key << "=" << c.value;
    EXPECT_EQ(TempDir::Read(path), original);
}

TEST(IniWrite, FailsCleanlyWhereNothingCanBeWritten) {
    TempDir dir;
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", dir.File("no/such/folder/a.ini")));
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", dir.Path()));

    // A file too large to be a profile is neither read nor replaced by a file holding only the new key.
    const std::string huge = dir.Write("huge.ini", "[A]\nx=1\n");
    ASSERT_EQ(::truncate(huge.c_str(), 64 * 1024 * 1024), 0);
    EXPECT_EQ(GetPrivateProfileString("A", "x", "dflt", huge), "dflt");
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", huge));
    EXPECT_EQ(std::filesystem::file_size(huge), 64u * 1024 * 1024);

    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string locked = dir.Path() + "locked";
    ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", locked + "/a.ini"));
}

TEST(IniWrite, KeepsTheFileModeAndLeavesNoTemporaryFiles) {
    TempDir dir;
    const std::string path = dir.Write("a.ini", "[A]\nx=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", path));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

// What stands where a profile should be and is not a file: reading it gives the defaults and writing it
// fails, both at once (opening a FIFO for reading would wait for a writer that never comes).
TEST(IniFiles, ThingsThatAreNotRegularFilesAreSkippedWithoutWaiting) {
    TempDir dir;
    const std::string fifo = dir.File("kmqt.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.File("skin.ini");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);

    for (const std::string& path : {fifo, folder, std::string("/dev/null")}) {
        auto done = std::async(std::launch::async, [path] {
            return std::make_tuple(GetPrivateProfileString("A", "x", "dflt", path),
                                   GetPrivateProfileInt("A", "n", 7, path),
                                   WritePrivateProfileString("A", "x", "1", path));
        });
        if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let the stuck open return, so the test can end and report.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            done.wait();
            ::close(writer);
            FAIL() << path << " was waited on";
        }
        EXPECT_EQ(done.get(), std::make_tuple(std::string("dflt"), 7, false)) << path;
    }
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was not replaced";
}

namespace {

// As a settings file that was there before the program started; a file changed only moments ago is read
// again at each look-up, since file times are too coarse to tell two quick writes apart.
void MakeOld(const std::string& path) {
    timespec times[2]{};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

// A file of a million short lines is read and parsed once however many keys the program asks for, and
// again only once it has changed (through our writer or behind our back).
TEST(IniFiles, AFileIsReadOncePerVersionNotOncePerKey) {
    TempDir dir;
    std::string big = "[Many]\r\n";
    for (int i = 0; big.size() < 10 * 1024 * 1024; ++i)
        big += "k" + std::to_string(i) + "=" + std::to_string(i % 97) + "\r\n";
    big += "[Tail]\r\nLast=end\r\n[many]\r\nk1=duplicate section loses\r\nOnlyLater=x\r\n";
    const std::string path = dir.Write("big.ini", big);
    MakeOld(path);

    platform::ini::FileCache& cache = platform::ini::SharedFileCache();
    const std::uint64_t before = cache.Loads();
    for (int i = 0; i < 200; ++i) {
        const int key = i * 3001;
        EXPECT_EQ(GetPrivateProfileInt("MANY", "K" + std::to_string(key), -1, path), key % 97) << key;
    }
    EXPECT_EQ(GetPrivateProfileString("tail", "last", "", path), "end");
    EXPECT_EQ(GetPrivateProfileString("Many", "k1", "", path), "1");
    EXPECT_EQ(GetPrivateProfileString("Many", "OnlyLater", "none", path), "none");
    EXPECT_EQ(cache.Loads() - before, 1u);

    ASSERT_TRUE(WritePrivateProfileString("Tail", "Last", "changed", path));
    MakeOld(path);
    EXPECT_EQ(GetPrivateProfileString("Tail", "Last", "", path), "changed");
    EXPECT_EQ(GetPrivateProfileString("Many", "k5", "", path), "5");
    EXPECT_EQ(cache.Loads() - before, 2u);

    // Another program's write: a different size and time, the same inode.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "[Tail]\nLast=theirs\n";
    }
    MakeOld(path);
    EXPECT_EQ(GetPrivateProfileString("Tail", "Last", "", path), "theirs");
    EXPECT_EQ(GetPrivateProfileString("Many", "k5", "gone", path), "gone");
    EXPECT_EQ(cache.Loads() - before, 3u);

    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_EQ(GetPrivateProfileString("Tail", "Last", "missing", path), "missing");
}

// Two writes by another program within one tick of the file times, of the same size: the second is seen.
TEST(IniFiles, AFreshFileIsReadAgainAtEachLookUp) {
    TempDir dir;
    const std::string path = dir.Write("kmqt.ini", "[GameSet]\nSilence=0\n");
    EXPECT_EQ(GetPrivateProfileInt("GameSet", "Silence", -1, path), 0);
    struct stat first {};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    dir.Write("kmqt.ini", "[GameSet]\nSilence=1\n");
    // The same times as before, as a coarse clock would leave them.
    const timespec times[2] = {first.st_atim, first.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(GetPrivateProfileInt("GameSet", "Silence", -1, path), 1);
}
