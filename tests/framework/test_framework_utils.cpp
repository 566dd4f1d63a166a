/*
 * Checks the framework's small helpers one at a time: text and colour parsing, the ini lookups for
 * the machine id and the lobby's paths, drawing, and DPI scaling. Most tests run a table of inputs
 * against expected results. The ini tests work on files in a temporary folder of their own, and
 * the drawing tests paint into in-memory images and read single pixels back, which needs a Qt
 * application object to exist first.
 */
#include "framework/DrawUtils.h"
#include "framework/PlatformIni.h"
#include "framework/TextUtils.h"
#include "platform/core/Ini.h"
#include "platform/core/Paths.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace framework;

TEST(FrameworkText, TrimSpacesCutsBlanksOnly) {
    struct Case {
        std::string in, out;
    };
    // The text is edited in place and the same object is returned, hence the address check. Inner
    // blanks stay, and a tab is not a blank here, so "\ta\t" comes back unchanged.
    for (const Case& c :
         {Case{"  a b  ", "a b"}, Case{"   ", ""}, Case{"", ""}, Case{"\ta\t", "\ta\t"}, Case{"x", "x"}}) {
        std::string text = c.in;
        EXPECT_EQ(&TrimSpaces(text), &text);
        EXPECT_EQ(text, c.out) << '"' << c.in << '"';
    }
}

TEST(FrameworkText, EnsureHttpPrefixKeepsEitherWebScheme) {
    struct Case {
        std::string in, out;
    };
    // The scheme is matched without regard to case but must be complete: "http:/x" lacks a slash
    // and gets a prefix of its own. Another scheme such as ftp is not recognised either, and an
    // empty address becomes the bare prefix.
    const Case cases[] = {
        {"HTTP://Example.com/a", "HTTP://Example.com/a"},
        {"https://example.com", "https://example.com"},
        {"HtTpS://example.com", "HtTpS://example.com"},
        {"example.com/n.txt", "http://example.com/n.txt"},
        {"http:/x", "http://http:/x"},
        {"", "http://"},
        {"ftp://x", "http://ftp://x"},
    };
    for (const Case& c : cases) {
        std::string address = c.in;
        EnsureHttpPrefix(address);
        EXPECT_EQ(address, c.out);
    }
}

TEST(FrameworkText, WealthTitlesByThreshold) {
    struct Case {
        int silver;
        const char* title;
    };
    // The cases sit on both sides of the steps. A title starts exactly at its threshold, so 99 and
    // 100 differ while 100 and 199 agree. The upper steps tested are 100 times a power of two:
    // 1600 is 100 * 16, 102400 is 100 * 1024 and 26214400 is 100 * 262144. The two int extremes
    // guard against overflow.
    const Case cases[] = {{-1, "负债"},
                          {0, "待业"},
                          {99, "待业"},
                          {100, "临时工"},
                          {199, "临时工"},
                          {200, "合同工"},
                          {1600, "主管"},
                          {102400, "总裁"},
                          {26214399, "超级大富豪"},
                          {26214400, "世界首富"},
                          {2147483647, "世界首富"},
                          {-2147483647 - 1, "负债"}};
    for (const Case& c : cases)
        EXPECT_EQ(GetWealthTitle(c.silver), c.title) << c.silver;
}

TEST(FrameworkText, ParseColorReadsUpToThreeComponents) {
    struct Case {
        const char* text;
        COLORREF want;
    };
    const COLORREF fallback = controls::RGB(1, 2, 3);
    // A missing component repeats the last one read, so "10 20" gives 10, 20, 20. Only the low
    // byte of a number counts: 256 becomes 0, while -1 and 511 become 255. The fallback is for
    // empty text alone; a word that is no number reads as 0 and gives black.
    const Case cases[] = {
        {"", fallback},
        {"0 128 255", controls::RGB(0, 128, 255)},
        {"255", controls::RGB(255, 255, 255)},
        {"10 20", controls::RGB(10, 20, 20)},
        {"10   20    30  ", controls::RGB(10, 20, 30)},
        {"256 -1 511", controls::RGB(0, 255, 255)},
        {"red", controls::RGB(0, 0, 0)},
        {"99999999999 1 2", controls::RGB(0xFF, 1, 2)}, // 99999999999 & 0xFFFFFFFF = 0x4876E7FF
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColor(c.text, fallback), c.want) << '"' << c.text << '"';
}

namespace {

// The folder name carries the process id and the test name, so tests running side by side do not
// share files. The ini path is only formed here; the file does not exist until a test or the code
// under test writes it.
class PlatformIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            std::filesystem::temp_directory_path() / ("kmqt-platform-ini-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind by an earlier process with the same id would otherwise bring its
        // stored id into this run.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_ini = (m_dir / "hwmc.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    std::string m_ini;
};

} // namespace

TEST_F(PlatformIniTest, MachineIdFromAnAdapterIsItsAddressCutTo31Digits) {
    MacBlock block{};
    const std::uint8_t address[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::copy(std::begin(address), std::end(address), block.begin());
    // Six address bytes give 12 hex digits, and the zero bytes after them in the block supply the
    // other 19 of the 31.
    EXPECT_EQ(MachineIdFrom(block, 1, m_ini), "001122334455" + std::string(19, '0'));
    block.fill(0xAB);
    // An adapter count beyond the block must not read past its end. The cut at 31 digits falls in
    // the middle of a byte, so the id ends in "a".
    EXPECT_EQ(MachineIdFrom(block, 21, m_ini), "abababababababababababababababa")
        << "more adapters than the block holds";
    EXPECT_FALSE(std::filesystem::exists(m_ini)) << "an id from the adapters is not stored";
}

TEST_F(PlatformIniTest, MachineIdWithoutAdaptersIsStoredOnceAndFoundAgain) {
    const MacBlock none{};
    // A made-up id has 30 digits, one fewer than an id cut to the limit. It must be written to the
    // ini, or the next call would return a different one.
    const std::string made = MachineIdFrom(none, 0, m_ini);
    EXPECT_EQ(made.size(), 30u);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(platform::GetPrivateProfileString("SYSTEM", "UniqueID", "", m_ini), made);
    EXPECT_EQ(MachineIdFrom(none, -1, m_ini), made) << "an error listing the adapters reads the stored id";

    ASSERT_TRUE(
        platform::WritePrivateProfileString("SYSTEM", "UniqueID", " 0123456789012345678901234567890123 ", m_ini));
    // The stored text has 34 digits between two blanks; the result starts at the first digit and
    // stops after 31.
    EXPECT_EQ(MachineIdFrom(none, 0, m_ini), "0123456789012345678901234567890");
}

TEST_F(PlatformIniTest, LobbyPathsComeFromExePath) {
    EXPECT_EQ(GetLobbyExePath(m_ini), "");
    EXPECT_EQ(GetLobbyDir(m_ini), "");
    ASSERT_TRUE(platform::WritePrivateProfileString("SYSTEM", "ExePath", "/opt/lobby/bin/lobby", m_ini));
    EXPECT_EQ(GetLobbyExePath(m_ini), "/opt/lobby/bin/lobby");
    // The folder keeps its trailing slash, so a relative path can be appended directly, as the
    // advert file's path shows. Without an ExePath the folder is empty rather than "/".
    EXPECT_EQ(GetLobbyDir(m_ini), "/opt/lobby/bin/");
    EXPECT_EQ(GetAdvertDomainFile(m_ini), "/opt/lobby/bin/Share/advert/domain.dat");
}

TEST_F(PlatformIniTest, ThePlatformFolderIsASettingOfTheGameIni) {
    const std::string gameIni = (m_dir / "kmqt.ini").string();
    // Without the setting, the folder of the executable is used.
    EXPECT_EQ(GetPlatformIniPath(gameIni), platform::ExecutableDir() + "hwmc.ini");
    // The folder may be given with or without its trailing slash; both must lead to the same path.
    for (const std::string& dir : {m_dir.string(), m_dir.string() + "/"}) {
        ASSERT_TRUE(platform::WritePrivateProfileString("PLATFORM", "SystemDir", dir, gameIni));
        EXPECT_EQ(GetPlatformIniPath(gameIni), m_ini);
    }
}

namespace {

// QPixmap needs a QGuiApplication, so the suite makes one unless the process has one already, and
// uses the offscreen platform so that no display is required. The argument count and array are
// static because Qt keeps referring to them for as long as the application lives.
class DrawUtilsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            s_app = std::make_unique<QGuiApplication>(s_argc, s_argv);
        }
    }
    static void TearDownTestSuite() { s_app.reset(); }

    static QImage Canvas(int w, int h, QRgb fill) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(fill);
        return image;
    }

    static inline int s_argc = 1;
    static inline char s_name[] = "tests_framework";
    static inline char* s_argv[] = {s_name, nullptr};
    static inline std::unique_ptr<QGuiApplication> s_app;
};

// Qt's 0xAARRGGBB order with full alpha, the form in which pixel() reports an RGB32 image.
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;

} // namespace

TEST_F(DrawUtilsTest, HLineLeavesOutItsEndPoint) {
    // Both directions are drawn: 2 to 6 paints columns 2 to 5, and 6 to 2 paints columns 6 down to
    // 3. The start is painted and the end is not.
    for (const auto& [x1, x2] : {std::pair{2, 6}, std::pair{6, 2}}) {
        QImage image = Canvas(10, 3, kBlue);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            DrawHLine(painter, controls::RGB(255, 0, 0), x1, x2, 1);
        }
        for (int x = 0; x < 10; ++x) {
            const bool drawn = x1 < x2 ? (x >= x1 && x < x2) : (x <= x1 && x > x2);
            EXPECT_EQ(image.pixel(x, 1), drawn ? kRed : kBlue) << x1 << "->" << x2 << " at " << x;
        }
        EXPECT_EQ(image.pixel(x1, 0), kBlue);
    }
}

TEST_F(DrawUtilsTest, TransparentAndMaskedCopiesKeepTheDestinationWhereSeeThrough) {
    QImage source = Canvas(4, 1, kRed);
    source.setPixel(1, 0, kGreen);
    source.setPixel(3, 0, kGreen);
    QImage mask = Canvas(4, 1, 0xFF000000);
    mask.setPixel(0, 0, 0xFFFFFFFF);

    QImage keyed = Canvas(6, 1, kBlue);
    QImage masked = Canvas(6, 1, kBlue);
    {
        QPainter painter(&keyed);
        // Target columns 2 to 4 take source columns 1 to 3. Were the source offset ignored, red
        // would land in column 2 and green in column 3.
        DrawTransparent(painter, 2, 0, 3, 1, source, 1, 0, controls::RGB(0, 255, 0));
    }
    {
        QPainter painter(&masked);
        DrawMasked(painter, 2, 0, 3, 1, source, mask, 1, 0);
    }
    // The source area starts at x = 1: green (key), red, green (key).
    const QRgb wantKeyed[] = {kBlue, kBlue, kBlue, kRed, kBlue, kBlue};
    // The mask's white pixel is at x = 0, outside the area: everything in the area is copied.
    const QRgb wantMasked[] = {kBlue, kBlue, kGreen, kRed, kGreen, kBlue};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(keyed.pixel(x, 0), wantKeyed[x]) << x;
        EXPECT_EQ(masked.pixel(x, 0), wantMasked[x]) << x;
    }
}

TEST_F(DrawUtilsTest, TilesLineUpWithTheOrigin) {
    // Each pixel's colour holds its own position, with 31 * 8 = 248 still fitting a byte, so a
    // shifted tile cannot pass unnoticed.
    QImage tile(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            tile.setPixel(x, y, qRgb(x * 8, y * 8, 0));
    const QPixmap bitmap = QPixmap::fromImage(tile);
    QImage canvas = Canvas(80, 80, kBlue);
    {
        QPainter painter(&canvas);
        TileBitmap(painter, QRect(10, 5, 60, 60), &bitmap, controls::RGB(0, 0, 0));
    }
    EXPECT_EQ(canvas.pixel(10, 5), tile.pixel(10, 5));
    // Tiles are counted from the canvas origin: 40 - 32 = 8 in both directions. Counted from the
    // rectangle's corner, this would be tile pixel (30, 3).
    EXPECT_EQ(canvas.pixel(40, 40), tile.pixel(8, 8));
    EXPECT_EQ(canvas.pixel(9, 5), kBlue);
    // The rectangle spans columns 10 to 69, so this is the first column to its right.
    EXPECT_EQ(canvas.pixel(70, 64), kBlue);

    QImage empty = Canvas(8, 8, kBlue);
    {
        QPainter painter(&empty);
        // Without a bitmap, the rectangle is filled with the colour instead.
        TileBitmap(painter, QRect(2, 2, 3, 3), nullptr, controls::RGB(255, 0, 0));
    }
    EXPECT_EQ(empty.pixel(2, 2), kRed);
    EXPECT_EQ(empty.pixel(5, 5), kBlue);
}

// The size is multiplied by dpi / 96 and the fraction is dropped towards zero: -7 * 120 / 96 is
// -8.75 and gives -8, and 3 * 144 / 96 is 4.5 and gives 4.
TEST(FrameworkScale, ScalesFrom96Dpi) {
    EXPECT_EQ(ScaleByDpi(12, 96), 12);
    EXPECT_EQ(ScaleByDpi(12, 120), 15);
    EXPECT_EQ(ScaleByDpi(-7, 120), -8);
    EXPECT_EQ(ScaleByDpi(3, 144), 4);
}
