// The chair-to-screen mapping every table object shares, and the view it measures the table by.

#include "support_seat_app.h"

#include "client/RoundInfoBase.h"
#include "framework/GameTableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <memory>
#include <vector>

using client::CRoundInfoBase;

namespace {

struct Mapping {
    int ownChair;
    int left; // chair at position 0
    int right; // chair at position 2
};

class SeatMapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(SeatMapping, OwnChairAtBottomNextOnLeftAndTheOtherOnRight) {
    const Mapping m = GetParam();
    seattest::SeatApp app({.chair = m.ownChair});
    CRoundInfoBase base(app);

    EXPECT_EQ(base.ChairToPosition(m.ownChair), 3);
    EXPECT_EQ(base.ChairToPosition(m.left), 0);
    EXPECT_EQ(base.ChairToPosition(m.right), 2);
    EXPECT_EQ(base.PositionToChair(3), m.ownChair);
    EXPECT_EQ(base.PositionToChair(0), m.left);
    EXPECT_EQ(base.PositionToChair(2), m.right);
    // The top is laid out but never seats anybody; nothing outside the table maps anywhere.
    for (int position : {1, -1, 4, 99})
        EXPECT_EQ(base.PositionToChair(position), -1) << position;
    for (int chair : {-1, 3, 8})
        EXPECT_EQ(base.ChairToPosition(chair), -1) << chair;

    // Play passes from chair k to chair (k + 2) % 3, and on screen from each position to the next.
    for (int chair = 0; chair < 3; ++chair) {
        const int next = (chair + 2) % 3;
        EXPECT_EQ(CRoundInfoBase::NextPosition(base.ChairToPosition(chair)), base.ChairToPosition(next)) << chair;
        EXPECT_EQ(CRoundInfoBase::PrevChair(chair), next);
        EXPECT_EQ(CRoundInfoBase::NextChair(next), chair);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChair, SeatMapping,
                         ::testing::Values(Mapping{0, 1, 2}, Mapping{1, 2, 0}, Mapping{2, 0, 1}));

TEST(SeatGeometry, OnlookerSeesTheWatchedChairAtTheBottom) {
    seattest::SeatApp app({.chair = 1, .lookOn = 1});
    CRoundInfoBase base(app);
    EXPECT_EQ(base.ChairToPosition(1), 3);
    EXPECT_EQ(base.PositionToChair(0), 2);
}

TEST(SeatGeometry, PlayOrderOnScreenAndNeighbours) {
    EXPECT_EQ(CRoundInfoBase::NextPosition(0), 3);
    EXPECT_EQ(CRoundInfoBase::NextPosition(3), 2);
    EXPECT_EQ(CRoundInfoBase::NextPosition(2), 0);
    EXPECT_EQ(CRoundInfoBase::NextPosition(1), 0);
    EXPECT_EQ(CRoundInfoBase::NextPosition(-5), 0);

    struct Case {
        int position, a, b;
    };
    for (const Case& c : {Case{0, 1, 3}, Case{2, 1, 3}, Case{1, 0, 2}, Case{3, 0, 2}, Case{7, -1, -1}}) {
        int a = 42, b = 42;
        CRoundInfoBase::GetNeighbourPositions(c.position, a, b);
        EXPECT_EQ(a, c.a) << c.position;
        EXPECT_EQ(b, c.b) << c.position;
    }
}

TEST(SeatGeometry, MeasuresTheTableViewWhileItExists) {
    seattest::SeatApp app;
    CRoundInfoBase base(app);
    EXPECT_EQ(base.GetTableView(), nullptr);
    EXPECT_EQ(base.GetViewWidth(), 0);
    EXPECT_EQ(base.GetViewHeight(), 0);

    auto view = std::make_unique<framework::CGameTableView>(app, nullptr);
    base.SetTableView(view.get());
    view->OnSize(framework::SIZE_RESTORED, 800, 600);
    EXPECT_EQ(base.GetTableView(), view.get());
    EXPECT_EQ(base.GetViewWidth(), 800);
    EXPECT_EQ(base.GetViewHeight(), 600);
    // A later size is seen at the next use, with nothing told.
    view->OnSize(framework::SIZE_RESTORED, 1024, 700);
    EXPECT_EQ(base.GetViewWidth(), 1024);

    // The round information outlives the frame's views: a destroyed view is forgotten, not dangled.
    view.reset();
    EXPECT_EQ(base.GetTableView(), nullptr);
    EXPECT_EQ(base.GetViewWidth(), 0);
}

// Counts the rectangles the view is asked to paint.
class PaintCounter : public framework::CGameTableView {
public:
    using CGameTableView::CGameTableView;
    void OnDraw(QPainter&, const QRect& rect) override { painted.push_back(rect); }
    std::vector<QRect> painted;
};

TEST(SeatGeometry, RepaintsOnlyTheAskedRectangleAtOnce) {
    seattest::SeatApp app;
    CRoundInfoBase base(app);
    base.RepaintNow(QRect(0, 0, 10, 10)); // no view: nothing to do, and no crash

    PaintCounter view(app, nullptr);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    base.SetTableView(&view);
    view.painted.clear();
    base.RepaintNow(QRect(10, 20, 30, 24));
    ASSERT_EQ(view.painted.size(), 1u);
    EXPECT_EQ(view.painted[0], QRect(10, 20, 30, 24));
}

} // namespace
