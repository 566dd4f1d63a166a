// The result dialog: one row per seated chair with its score change, its title and sound, a place over
// the table it can't be dragged from, and closing that hands over to the table once.

#include "support_dialog_fixture.h"
#include "tests/support/OnScreen.h"

#include "client/ResultDlg.h"

#include "platform/ui/DialogBuilder.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace client;

namespace {

// Three seated players, a shown 600x400 table to stand over and a counter for the close handler.
// Each test takes a dialog from Make, changes what it needs and then calls Create, which plays the
// sound, so scores and sound id must be set before it.
class ResultDialog : public ::testing::Test, public clienttest::DialogFixture {
protected:
    void SetUp() override {
        Seat(0, 11, "东家");
        Seat(1, 12, "南家");
        Seat(2, 13, "西家");
        table.resize(600, 400);
        table.show();
    }

    // The dialog is returned before Create. Its close handler captures the fixture, so the dialog
    // must go first; the tests hold it in a local pointer that ends before the members do.
    std::unique_ptr<CResultDlg> Make(const CResultDlg::ChairScores& scores) {
        auto dialog = std::make_unique<CResultDlg>(app, &table);
        dialog->SetTitle(CResultDlg::MakeTitle(3, QStringLiteral("赢一半")));
        dialog->SetScores(scores);
        dialog->SetCloseHandler([this] { ++closes; });
        return dialog;
    }

    // Both columns are read back as plain text in list order, so row order and number padding are
    // compared too.
    static std::vector<std::vector<QString>> Rows(const CResultDlg& dialog) {
        std::vector<std::vector<QString>> rows;
        for (int r = 0; r < dialog.List()->GetItemCount(); ++r)
            rows.push_back({dialog.List()->GetItemText(r, 0), dialog.List()->GetItemText(r, 1)});
        return rows;
    }

    QWidget table;
    int closes = 0;
};

TEST_F(ResultDialog, ShowsEachSeatedChairsChangeWithASignOnlyForLosses) {
    auto dialog = Make({12, -12, 0});
    ASSERT_TRUE(dialog->Create());
    EXPECT_TRUE(testsupport::IsOnScreen(dialog.get()));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("第3局结果:赢一半"));
    // A gain has a blank where a loss has its minus, and zero has neither.
    EXPECT_EQ(Rows(*dialog), (std::vector<std::vector<QString>>{{"东家", " 12"}, {"南家", "-12"}, {"西家", "0"}}));
    ASSERT_EQ(app.sounds.size(), 1u);
    EXPECT_EQ(app.sounds[0], (clienttest::PlayedSound{SND_RESULT_WIN, 5}));

    const CHoverListCtrl& list = *dialog->List();
    EXPECT_EQ(list.columnWidth(0), 130);
    EXPECT_EQ(list.columnWidth(1), 90);
    EXPECT_EQ(list.ColumnFormat(1), controls::LVCFMT_CENTER);
    EXPECT_EQ(list.rowHeight(0), 20);
    EXPECT_FALSE(list.ClicksEnabled());
    EXPECT_EQ(dialog->size(), QSize(CResultDlg::kClientWidth, CResultDlg::kClientHeight));
    // Starting at -2 and being 12 wider than the client area, the list runs 10 pixels past the
    // right edge.
    EXPECT_EQ(list.geometry(), QRect(-2, 0, CResultDlg::kClientWidth + 12, 104));
    EXPECT_EQ(dialog->OkButton()->geometry(), QRect((CResultDlg::kClientWidth - 12 - 71) / 2, 110, 71, 30));
    EXPECT_EQ(static_cast<QAbstractButton*>(dialog->OkButton())->text(), QStringLiteral("确 定"));
    const QImage look = clienttest::Grab(*dialog, "result_dialog");
    EXPECT_EQ(clienttest::PixelAt(look, 200, 98), controls::RGB(247, 247, 255)) << "the list's empty part";
}

TEST_F(ResultDialog, AnEmptyChairAddsNoRowAndTheChangesComeFromTheResult) {
    // User id 0 empties the chair. Its change of 99 balances nothing, so it would stand out if it
    // reached a row.
    Seat(1, 0, "");
    rules::GameResult result{};
    result.scoreChange[0] = 8;
    result.scoreChange[1] = 99;
    result.scoreChange[2] = -8;
    auto dialog = Make({});
    // This second call replaces the empty scores Make has set.
    dialog->SetScores(result);
    dialog->SetSoundId(SND_RESULT_LOSE);
    ASSERT_TRUE(dialog->Create());
    EXPECT_EQ(Rows(*dialog), (std::vector<std::vector<QString>>{{"东家", " 8"}, {"西家", "-8"}}));
    EXPECT_EQ(app.sounds.at(0).id, SND_RESULT_LOSE);
}

TEST_F(ResultDialog, StaysCentredOverTheTableWhenDragged) {
    auto dialog = Make({1, -1, 0});
    dialog->Create();
    dialog->CenterOver(table);
    const QPoint place =
        table.mapToGlobal(table.rect().center()) - QPoint(CResultDlg::kWindowWidth / 2, CResultDlg::kWindowHeight / 2);
    EXPECT_EQ(dialog->pos(), place);
    // The position is read straight after the move with no events processed, so the undoing has to
    // happen inside the move itself.
    dialog->move(place + QPoint(40, 25));
    EXPECT_EQ(dialog->pos(), place) << "the drag is undone";

    // The table moves it when the table itself changes size.
    table.resize(800, 500);
    // The table's centre goes from (299, 199) to (399, 249), so the remembered place has to be
    // replaced, not just restored.
    dialog->CenterOver(table);
    EXPECT_EQ(dialog->pos(), table.mapToGlobal(table.rect().center()) -
                                 QPoint(CResultDlg::kWindowWidth / 2, CResultDlg::kWindowHeight / 2));
}

TEST_F(ResultDialog, OkOrTheWindowsCloseHandsOverToTheTableOnce) {
    for (const bool byOk : {true, false}) {
        app.sounds.clear();
        closes = 0;
        auto dialog = Make({0, 0, 0});
        dialog->Create();
        if (byOk)
            static_cast<QAbstractButton*>(dialog->OkButton())->click();
        else
            dialog->reject();
        EXPECT_FALSE(dialog->isVisible()) << byOk;
        EXPECT_EQ(closes, 1) << byOk;
        // The first sound is the result's from Create, the second comes with closing.
        ASSERT_EQ(app.sounds.size(), 2u) << byOk;
        EXPECT_EQ(app.sounds[1], (clienttest::PlayedSound{29010, 5}));
        // Accepting a dialog that is already closed must not run the handler again.
        dialog->accept();
        EXPECT_EQ(closes, 1) << "one hand-over only";
    }
}

} // namespace
