#pragma once
// The outcome of one hand, shown over the table without holding it up: a title with the bout and the kind
// of result, and each seated player's score change. It can't be dragged away from the table's centre;
// closing it (OK, or the window's own close) hands over to the table for the next hand.

#include "client/HoverListCtrl.h"

#include "rules/GameRecords.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>

namespace framework {
class CGameApp;
} // namespace framework

namespace client {

inline constexpr int SND_RESULT_WIN = 2014;
inline constexpr int SND_RESULT_LOSE = 2021;

class CResultDlg : public QDialog {
    Q_OBJECT
public:
    using ChairScores = std::array<std::int32_t, rules::kRecordChairs>;
    // The window with its caption and borders.
    static constexpr int kWindowWidth = 220;
    static constexpr int kWindowHeight = 180;
    // Its inside, where the list and the button are placed.
    static constexpr int kClientWidth = 214;
    static constexpr int kClientHeight = 151;

    CResultDlg(framework::CGameApp& app, QWidget* parent);

    // "第%d局结果:%s" with the kind of the result (empty for a plain one).
    static QString MakeTitle(int bout, const QString& kind);

    void SetTitle(QString title) { m_title = std::move(title); }
    const QString& Title() const { return m_title; }
    void SetScores(const ChairScores& changes) { m_scores = changes; }
    // The score changes of chairs 0 to 2 from the hand's result.
    void SetScores(const rules::GameResult& result);
    const ChairScores& Scores() const { return m_scores; }
    void SetSoundId(int soundId) { m_soundId = soundId; }
    int SoundId() const { return m_soundId; }
    // What the table does once the dialog has closed: it forgets and deletes the dialog and prepares the
    // next hand.
    void SetCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }

    // Builds the window, fills it and shows it.
    bool Create();
    // Places the dialog centred over `view`; the only moves it takes.
    void CenterOver(const QWidget& view);

    CHoverListCtrl* List() const { return m_list.data(); }
    QWidget* OkButton() const;

public slots:
    void accept() override;
    void reject() override;

protected:
    // The dialog's initialisation: the title, the button, the list with one row per seated chair.
    bool FillResult();
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void LayOutList();
    void Close();

    framework::CGameApp& m_app;
    ChairScores m_scores{};
    QPointer<CHoverListCtrl> m_list;
    QString m_title;
    int m_soundId = SND_RESULT_WIN;
    std::function<void()> m_onClose;
    QPoint m_place;
    bool m_placing = false;
    bool m_closed = false;
};

} // namespace client
