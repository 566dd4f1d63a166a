#pragma once
// The dialog in which the player asks the others to let him leave the running hand, with a reason. Its
// results: OK once the request went out, IDC_LEAVE_FORCE (1088) for leaving at the cost of the penalty,
// and cancel for staying. Each request sent uses up one of the hand's allowance.

#include <QDialog>

#include <cstddef>
#include <functional>
#include <string>

namespace rules {
struct GameData;
} // namespace rules

namespace client {

class CMainApp;

// How many leave requests the player has left in this hand.
class CLeaveAllowance {
public:
    static constexpr int kPerHand = 2;

    // A new hand (the player pressed start).
    void Reset() { m_left = kPerHand; }
    // After a resynchronisation: what the server kept for the player.
    void Restore(const rules::GameData& data);
    void Spend() { --m_left; }
    int Left() const { return m_left; }

private:
    int m_left = 0;
};

// How much of the typed reason goes out, in code page 936 bytes (cut at a whole character).
inline constexpr std::size_t kLeaveReasonMaxBytes = 63;
// Sends the request with its reason (UTF-8); nonzero when the server took it.
using LeaveRequestSender = std::function<int(const std::string& reasonUtf8)>;

class CLeaveRequestDlg : public QDialog {
    Q_OBJECT
public:
    CLeaveRequestDlg(CLeaveAllowance& allowance, LeaveRequestSender sender, QWidget* parent = nullptr);
    // The request goes out through the game's connection.
    CLeaveRequestDlg(CLeaveAllowance& allowance, CMainApp& app, QWidget* parent = nullptr);

    // The reason as it goes to the server for the text typed so far.
    std::string ReasonText() const;
    void SetReasonText(const QString& text);

public slots:
    // "请求退出": sends the request and closes with OK.
    void accept() override;

private:
    CLeaveAllowance& m_allowance;
    LeaveRequestSender m_sender;
};

} // namespace client
