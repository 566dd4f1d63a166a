/*
 * Re-places the table's controls and the result window when the view changes size. OnSize lets the
 * base view take the new size first and goes on only if that returns nonzero. LayoutControls then
 * derives the button positions from the client width and height, and a result that was showing is
 * centred afresh.
 */
#include "client/TableView.h"

#include "controls/IconButton.h"

namespace client {

namespace {

constexpr int kResultWidth = 220;
constexpr int kResultHeight = 180;

} // namespace

int CTableView::OnSize(int type, int cx, int cy) {
    QWidget* result = m_resultDlg.data();
    const bool resultShown = result != nullptr && result->isVisible();
    if (resultShown)
        result->hide();
    if (!CGameTableView::OnSize(type, cx, cy)) {
        // Nothing moved, so the result stays where it was rather than vanishing until the next resize.
        if (resultShown)
            result->show();
        return 0;
    }
    if (m_btnStart != nullptr)
        LayoutControls(cx, cy);
    if (resultShown) {
        const QPoint centre((cx - kResultWidth) / 2, (cy - kResultHeight) / 2);
        // A child of the view takes view coordinates, a window of its own takes screen ones. For a
        // view of 800 by 600 the corner is (290, 210) before mapping.
        result->setGeometry(
            QRect(result->parentWidget() == this ? centre : mapToGlobal(centre), QSize(kResultWidth, kResultHeight)));
        result->show();
    }
    return 1;
}

void CTableView::LayoutControls(int cx, int cy) {
    const int d = cx / 2;
    const auto place = [](QWidget* control, int x, int y, int w, int h) {
        if (control != nullptr)
            control->setGeometry(x, y, w, h);
    };
    place(m_btnStart, d - 35, cy - 184, 71, 30);
    place(m_btnPass, d - 81, cy - 184, 71, 30);
    place(m_btnPlay, d + 10, cy - 184, 71, 30);
    place(m_btnBanker1, d - 126, cy - 234, 71, 30);
    place(m_btnBanker2, d - 35, cy - 234, 71, 30);
    place(m_btnBanker0, d + 55, cy - 234, 71, 30);
    // The on and off buttons of a pair share one rectangle, so the pair fills a single place
    // whichever is shown.
    place(m_btnAutoPlayOn, cx - 60, cy - 108, 50, 24);
    place(m_btnAutoPlayOff, cx - 60, cy - 108, 50, 24);
    place(m_btnSoundOff, cx - 60, cy - 70, 50, 24);
    place(m_btnSoundOn, cx - 60, cy - 70, 50, 24);
    place(m_btnLookCards, 0, cy - 24, 80, 24);
    place(m_btnSortDescending, cx - 72, cy - 24, 24, 24);
    place(m_btnSortAscending, cx - 72, cy - 24, 24, 24);
    place(m_btnSortGroup, cx - 48, cy - 24, 24, 24);
    place(m_btnSelectSuit, cx - 24, cy - 24, 24, 24);
    update();
}

} // namespace client
