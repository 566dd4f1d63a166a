#pragma once
// A small pane of up to 24 captured point cards in two rows, with their point total in its corner. The
// program has it ready but no frame makes one.

#include "framework/GameFormView.h"

#include <QFont>

#include <array>

namespace framework {
class CGameTableView;
} // namespace framework
namespace platform {
class CardPictureSet;
} // namespace platform

namespace client {

inline constexpr int IDD_TABLE_VIEW2 = 266;

class CTableView2 : public framework::CGameFormView {
public:
    struct PointCard {
        int id = 0;
        int x = 0;
        int y = 0;
        int present = 0;
    };
    static constexpr int kCards = 24;

    explicit CTableView2(framework::CGameApp& app, QWidget* parent = nullptr);

    // The table whose cloth and colour this pane borrows, and the card pictures of its card area; without
    // a table the pane is black, without pictures it shows no cards.
    void SetTable(framework::CGameTableView* table, const platform::CardPictureSet* pictures);
    void SetCard(int index, int id, bool present);
    const PointCard& GetCard(int index) const { return m_cards.at(static_cast<std::size_t>(index)); }
    // The rules engine's points of the present cards.
    int GetPointTotal() const;

    int OnSize(int type, int cx, int cy) override;
    platform::LRESULT OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) override;
    void OnDraw(QPainter& painter, const QRect& rect) override;

private:
    void DrawTotal(QPainter& painter, int total) const;

    framework::CGameTableView* m_table = nullptr;
    const platform::CardPictureSet* m_pictures = nullptr;
    std::array<PointCard, kCards> m_cards{};
    QFont m_normalFont;
    QFont m_boldFont;
};

} // namespace client
