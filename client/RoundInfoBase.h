#pragma once
// What the three objects that lay the table out (the round information, the card area and the seat
// panel) share: the table view they draw on, its size, and the mapping between chairs and the screen
// positions the chairs are shown at.
//
// Screen positions: 0 left, 1 top, 2 right, 3 bottom. The own chair (the watched one for an onlooker) is
// always at the bottom, the next chair on the left, the one after it on the right; the top position is laid
// out but never holds a chair. Play passes from chair k to chair (k + 2) % 3: left, bottom, right, left.

#include <QPointer>

class QRect;

namespace framework {
class CGameApp;
class CGameTableView;
} // namespace framework

namespace client {

inline constexpr int kChairCount = 3;
inline constexpr int kPositionCount = 4;

enum SeatPosition : int { POS_LEFT = 0, POS_TOP = 1, POS_RIGHT = 2, POS_BOTTOM = 3 };

class CRoundInfoBase {
public:
    // `view` may be null and given later: the round information lives in the application and outlives any
    // table view, so it only learns of one once the frame has made it.
    explicit CRoundInfoBase(framework::CGameApp& app, framework::CGameTableView* view = nullptr);
    virtual ~CRoundInfoBase();
    CRoundInfoBase(const CRoundInfoBase&) = delete;
    CRoundInfoBase& operator=(const CRoundInfoBase&) = delete;

    // Null before a view is given and once that view is destroyed.
    framework::CGameTableView* GetTableView() const;
    void SetTableView(framework::CGameTableView* view);
    framework::CGameApp& GetApp() const { return m_app; }

    static constexpr int GetMargin() { return 24; }
    static constexpr int GetSeatPanelLength() { return 230; }
    // The table view's last stored client size; 0 without a view. Geometry is worked out from it at each
    // use, so a resize needs no notice.
    int GetViewWidth() const;
    int GetViewHeight() const;

    // Repaints that rectangle of the table view now, through the view's own drawing (background first,
    // then everything over it), so that a piece drawn between full paints agrees with what a full paint
    // would show; nothing without a view.
    void RepaintNow(const QRect& rect) const;

    // The own chair, or the watched chair for an onlooker.
    int GetOwnChair() const;
    // -1 for a chair outside 0 to 2.
    int ChairToPosition(int chair) const;
    // -1 for the top position and anything outside 0 to 3.
    int PositionToChair(int position) const;

    // Play order on screen: 0 -> 3 -> 2 -> 0; any other value gives 0.
    static int NextPosition(int position);
    static int NextChair(int chair) { return (chair + 1) % kChairCount; }
    static int PrevChair(int chair) { return (chair + 2) % kChairCount; }
    // The two positions whose held areas can overlap the given one's; -1, -1 for a position outside 0 to 3.
    static void GetNeighbourPositions(int position, int& a, int& b);

private:
    framework::CGameApp& m_app;
    QPointer<framework::CGameTableView> m_view;
};

} // namespace client
