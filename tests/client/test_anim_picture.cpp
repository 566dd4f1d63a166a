/*
 * Checks how CAnimPicture finds pictures, draws them from files or from resources, and stops when
 * no animation runs. A fixture gives it a temporary base folder and a white canvas, so a changed
 * pixel shows that something was drawn. The file tests save a picture of one colour, draw it at
 * (2, 1) and read the canvas back, while the resource test paints on a larger image of its own. A
 * second temporary folder supplies files from outside the base folder, which must be refused.
 */
#include "client/AnimPicture.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using client::CAnimPicture;

class AnimPictureTest : public ::testing::Test {
protected:
    // base is declared before picture, so its path exists when picture is built from it. QImage
    // leaves new pixels uninitialised, so the canvas has to be filled before a test can compare
    // against white.
    AnimPictureTest() : picture(base.Path()) {
        std::filesystem::create_directories(base.File("skins/skin1"));
        canvas.fill(Qt::white);
    }

    // A picture of one colour, saved in the format of the file's extension.
    std::string Save(const std::string& path, QColor color, int w = 4, int h = 3) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    // The painter ends when the function returns, so the canvas can be read straight afterwards.
    // Drawn at (2, 1), the default 4 by 3 picture covers x 2 to 5 and y 1 to 3. An alpha of -1
    // keeps the picture's own alpha.
    bool DrawFile(const std::string& path, int format, int alpha = -1) {
        QPainter painter(&canvas);
        return picture.DrawFileImage(painter, path, 2, 1, format, alpha);
    }

    // The mask drops the alpha byte, which an RGB32 image reports as 0xFF, so white compares as
    // 0xFFFFFF and black as 0.
    QRgb At(int x, int y) const { return canvas.pixel(x, y) & 0xFFFFFF; }

    testsupport::TempDir base;
    testsupport::TempDir outside;
    CAnimPicture picture;
    QImage canvas{10, 6, QImage::Format_RGB32};
};

TEST_F(AnimPictureTest, ModulePathIsBelowTheBaseFolderWithForwardSlashes) {
    EXPECT_EQ(picture.ModulePath("skins\\skin1\\wait.png"), base.Path() + "skins/skin1/wait.png");
    EXPECT_EQ(CAnimPicture("/opt/game").ModulePath("a.png"), "/opt/game/a.png");
}

TEST_F(AnimPictureTest, AFilePictureIsDrawnAtItsPlaceInItsOwnSizeAndBlendedByItsAlpha) {
    const std::string path = Save(picture.ModulePath("skins\\skin1\\wait.png"), QColor(255, 0, 0, 128));
    ASSERT_TRUE(DrawFile(path, client::CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(At(6, 1), 0xFFFFFFu);
    EXPECT_EQ(At(2, 4), 0xFFFFFFu);
    // Red at alpha 128 over white leaves green at 255 * (255 - 128) / 255 = 127; the tolerance of
    // 2 allows for rounding in the blend.
    const QColor blended = canvas.pixelColor(2, 1);
    EXPECT_EQ(blended.red(), 255);
    EXPECT_NEAR(blended.green(), 127, 2);
    EXPECT_EQ(canvas.pixelColor(5, 3), blended);
}

TEST_F(AnimPictureTest, AnAlphaArgumentGivesTheWholePictureThatOpacity) {
    const std::string path = Save(picture.ModulePath("skins/skin1/ready.BMP"), QColor(0, 0, 255));
    // Opacity 0 still counts as drawn and returns true. It runs first because the canvas is not
    // cleared between the two draws.
    ASSERT_TRUE(DrawFile(path, client::CXIMAGE_FORMAT_BMP, 0));
    EXPECT_EQ(At(3, 2), 0xFFFFFFu);
    ASSERT_TRUE(DrawFile(path, client::CXIMAGE_FORMAT_BMP, 255));
    EXPECT_EQ(canvas.pixelColor(3, 2), QColor(0, 0, 255));
}

TEST_F(AnimPictureTest, NothingIsDrawnForAMissingFileOrOneInAnotherFormat) {
    EXPECT_FALSE(DrawFile(picture.ModulePath("skins\\skin1\\wait.png"), client::CXIMAGE_FORMAT_PNG));
    const std::string png = Save(picture.ModulePath("skins/skin1/pic.png"), Qt::black);
    EXPECT_FALSE(DrawFile(png, client::CXIMAGE_FORMAT_BMP));
    base.Write("skins/skin1/broken.png", "not a picture");
    EXPECT_FALSE(DrawFile(base.File("skins/skin1/broken.png"), client::CXIMAGE_FORMAT_PNG));
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            ASSERT_EQ(At(x, y), 0xFFFFFFu);
}

TEST_F(AnimPictureTest, AFileOutsideTheProgramsFolderIsRefused) {
    const std::string away = Save(outside.File("away.png"), Qt::black);
    Save(base.File("inside.png"), Qt::black);
    std::filesystem::create_symlink(away, base.File("skins/link.png"));
    std::filesystem::create_directory_symlink(outside.Path(), base.File("skins/out"));
    struct Case {
        std::string path;
        bool drawn;
    };
    // The third path climbs from skins out of the base folder and down into the other temporary
    // folder. That folder's path ends in a slash, so parent_path strips the slash and filename
    // then gives the folder's name.
    const Case cases[] = {
        {base.File("inside.png"), true},
        {base.File("skins/skin1/../../inside.png"), true},
        {base.File("skins/../../") + std::filesystem::path(outside.Path()).parent_path().filename().string() +
             "/away.png",
         false},
        {away, false},
        {base.File("skins/link.png"), false},
        {base.File("skins/out/away.png"), false},
        {base.Path(), false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DrawFile(c.path, client::CXIMAGE_FORMAT_PNG), c.drawn);
    }
    EXPECT_EQ(At(2, 1), 0u); // only the inside ones drew
}

TEST_F(AnimPictureTest, ResourcePicturesAreFoundByNumberAndTypeNameInAnyCase) {
    QImage banner(260, 40, QImage::Format_RGB32);
    struct Case {
        const char* type;
        int id;
        bool drawn;
    };
    const Case cases[] = {{"Png", 288, true},  {"PNG", 288, true},    {"png", 288, true},
                          {"Png", 287, false}, {"Sound", 288, false}, {nullptr, 288, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "(none)");
        banner.fill(Qt::white);
        QPainter painter(&banner);
        EXPECT_EQ(picture.DrawResourceImage(painter, c.id, c.type, 5, 3, client::CXIMAGE_FORMAT_PNG, -1), c.drawn);
    }
    // The banner keeps its own alpha: its rounded ends leave the table showing.
    banner.fill(Qt::white);
    {
        QPainter painter(&banner);
        ASSERT_TRUE(picture.DrawResourceImage(painter, 288, "Png", 5, 3, client::CXIMAGE_FORMAT_PNG, -1));
    }
    // Offsets are relative to (5, 3): the corner (0, 0) and the right end at column 251 stay
    // white, while column 125 of the same row is painted.
    EXPECT_EQ(banner.pixel(5, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(banner.pixel(5 + 125, 3 + 17) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(banner.pixel(5 + 251, 3 + 17) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(AnimPictureTest, StopWithoutAnAnimationReturnsAtOnceWithTheEventReset) {
    picture.Stop();
    EXPECT_FALSE(picture.IsStopSignalled());
    EXPECT_FALSE(picture.IsRunning());
    picture.Clear();
    EXPECT_FALSE(picture.IsStopSignalled());
}

} // namespace
