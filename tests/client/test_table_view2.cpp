#include "client/TableView2.h"

#include "support_pictures.h"
#include "support_seat_app.h"

#include "framework/GameTableView.h"
#include "platform/ui/CardImages.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using client::CTableView2;

const QColor kCloth{0, 96, 48};

// A table whose cloth is one colour and whose own colour is another, so the pane's use of each shows.
class ClothView : public framework::CGameTableView {
public:
    explicit ClothView(framework::CGameApp& app) : CGameTableView(app, nullptr) {
        SetBackgroundColor(controls::RGB(0, 0, 160));
    }
    void DrawBackground(QPainter& painter, const QRect& rect) override { painter.fillRect(rect, kCloth); }
};

class TableView2Test : public ::testing::Test {
protected:
    TableView2Test() {
        pane.SetTable(&table, &pictures);
        pane.resize(400, 140);
        pane.OnSize(framework::SIZE_RESTORED, 400, 140);
    }

    // How many pixels of the rectangle are not the table's cloth.
    int Marked(const QImage& image, const QRect& rect) const {
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += image.pixelColor(x, y) != kCloth;
        return count;
    }

    seattest::SeatApp app;
    ClothView table{app};
    platform::CardPictureSet pictures;
    CTableView2 pane{app};
};

TEST_F(TableView2Test, TheCardsLieInTwoRowsOfTwelveSpreadOverTheWidth) {
    // a = 400 - 73 = 327: the rows start at (327 % 11 + 2) / 2 = 5 and step by 327 / 11 = 29.
    struct Case {
        int index, x, y;
    };
    for (const Case& c :
         {Case{0, 5, 2}, Case{1, 34, 2}, Case{11, 5 + 11 * 29, 2}, Case{12, 5, 34}, Case{23, 324, 34}}) {
        EXPECT_EQ(pane.GetCard(c.index).x, c.x) << c.index;
        EXPECT_EQ(pane.GetCard(c.index).y, c.y) << c.index;
    }
}

TEST_F(TableView2Test, WithoutCardsOnlyTheTableIsDrawn) {
    pane.SetCard(0, 8, false);
    const QImage image = client::test::Grab(pane);
    EXPECT_EQ(Marked(image, image.rect()), 0);
    EXPECT_EQ(pane.GetPointTotal(), 0);
}

TEST_F(TableView2Test, PresentCardsAreDrawnWithTheirPointTotalInTheCorner) {
    pane.SetCard(0, 3, true); // 方块6: 5 points
    pane.SetCard(1, 8, true); // 方块J: 10
    pane.SetCard(13, 24, true); // 梅花A: 10
    pane.SetCard(2, 0, true); // 方块3: none
    EXPECT_EQ(pane.GetPointTotal(), 25);
    const QImage image = client::test::Grab(pane);
    client::test::Keep(image, QStringLiteral("point_cards"));
    // Each card covers the one before it from its own left edge on, the second row the first from its top.
    const QImage face = pictures.Upright(8);
    EXPECT_EQ(image.pixelColor(34 + 20, 2 + 20), face.pixelColor(20, 20));
    EXPECT_EQ(image.pixelColor(5 + 29 + 35, 34 + 60), pictures.Upright(24).pixelColor(35, 60));
    // The corner below the rows holds the total: the table colour behind yellow writing.
    const QRect corner(330, 110, 70, 30);
    int table = 0;
    int yellow = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            table += c == QColor(0, 0, 160);
            yellow += c.red() > 200 && c.green() > 200 && c.blue() < 80;
        }
    EXPECT_GT(table, 0);
    EXPECT_GT(yellow, 20);
}

TEST_F(TableView2Test, CardsWithoutPointsShowNoTotal) {
    pane.SetCard(0, 0, true);
    const QImage image = client::test::Grab(pane);
    EXPECT_GT(Marked(image, QRect(5, 2, 71, 96)), 0);
    EXPECT_EQ(Marked(image, QRect(300, 110, 100, 30)), 0);
}

} // namespace
