/*
 * Checks how portrait bitmaps get from disk into a pair of image lists, one large and one small,
 * and how a face number is turned into a list index. The fixture gives each test an empty folder,
 * and the tests write a bitmap there only for the faces that should be found. Faces without a file
 * exercise the default picture.
 */
#include "framework/PortraitLists.h"

#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

using namespace framework;

namespace {

class PortraitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() / ("kmqt-portraits-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        // File names are appended to the prefix by plain concatenation, so it has to end in a
        // slash.
        m_prefix = m_dir.string() + "/";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A red 32x32 picture whose top-left corner has the mask colour.
    void WritePortrait(int faceId) {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 0));
        image.setPixel(0, 0, qRgb(0, 128, 128));
        ASSERT_TRUE(image.save(QString::fromStdString(m_prefix + std::to_string(faceId) + "_0.bmp"), "BMP"));
    }

    std::filesystem::path m_dir;
    std::string m_prefix;
};

} // namespace

TEST_F(PortraitTest, AFileIsLoadedOnceWithItsMaskColourSeeThrough) {
    WritePortrait(7);
    CPortraitLists lists;
    lists.LoadPortrait(7, m_prefix);
    lists.LoadPortrait(7, m_prefix);
    ASSERT_EQ(lists.Count(), 1);
    EXPECT_EQ(lists.GetPortraitIndex(7), 0);
    const QImage large = lists.Large(0);
    EXPECT_EQ(large.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(large.pixel(0, 0)), 0);
    // qRgb gives alpha 255, so this also checks that pixels of other colours stay opaque.
    EXPECT_EQ(large.pixel(16, 16), qRgb(255, 0, 0));
    EXPECT_EQ(lists.Small(0).size(), QSize(16, 16));
    EXPECT_TRUE(lists.Large(1).isNull());
}

TEST_F(PortraitTest, AMissingFileGivesTheDefaultInBothSizes) {
    CPortraitLists lists;
    lists.LoadPortrait(3, m_prefix);
    lists.LoadPortrait(3, m_prefix);
    // The default takes an entry under the face number, so the second load adds nothing.
    ASSERT_EQ(lists.Count(), 1);
    EXPECT_FALSE(lists.Large(0).isNull());
    EXPECT_EQ(lists.Small(0).size(), QSize(16, 16));
    EXPECT_EQ(lists.GetPortraitIndex(4), -1);
}

TEST_F(PortraitTest, SeatedPlayersAreLoadedAndEmptyChairsSkipped) {
    WritePortrait(11);
    CPlayerTables tables;
    tables.Chair(0)->userId = 1;
    tables.Chair(0)->faceId = 11;
    tables.Chair(2)->userId = 2;
    // Face 12 has no file, yet it still gets an index of its own: 11 becomes 0 and 12 becomes 1.
    tables.Chair(2)->faceId = 12;
    tables.Chair(5)->faceId = 13; // no user: not loaded
    CPortraitLists lists;
    lists.LoadPortraits(tables, m_prefix);
    EXPECT_EQ(lists.Count(), 2);
    EXPECT_EQ(lists.GetPortraitIndex(11), 0);
    EXPECT_EQ(lists.GetPortraitIndex(12), 1);
    EXPECT_EQ(lists.GetPortraitIndex(13), -1);
}
