#pragma once
// The game's push dispatcher: it enters the game's sixteen pushes (code, shortest data, handler) into the
// framework's one table, beside the framework's own, so that every push takes one look-up. The handlers
// are thin: each finds the pane it needs (the table, the chat, the player list) and hands it the push as a
// checked record. The game's own message when a player left and the resumed game block of a random table
// are its two framework hooks.

#include "client/MainNotifyRecords.h"
#include "client/MainNotifyTarget.h"

#include "framework/GameNotify.h"
#include "platform/ui/WindowTypes.h"

namespace client {

class CChatView;
class CMainApp;
class CRoundInfo;

class CMainNotify : public framework::CGameNotify {
public:
    CMainNotify(CMainApp& app, CRoundInfo& round);
    ~CMainNotify() override;

    // The framework's handling, then the game's box that names who left and what a runaway lost, then
    // the table is closed.
    int OnPlayerLeft(framework::ConstBytes data) override;
    // The block of a random table's game goes the way of a game start.
    int OnGameDataResumed(framework::ConstBytes data) override;

    // The game's message for a player who left; empty when nobody sits at that chair's name.
    std::string PlayerLeftText(const PlayerLeftPush& push) const;

    void OnPlayerReady(framework::ConstBytes data);
    void OnGameStart(framework::ConstBytes data);
    void OnGameOver(framework::ConstBytes data);
    void OnLookCardsAsked(framework::ConstBytes data);
    void OnLookCardsAnswer(framework::ConstBytes data);
    void OnCardsPlayed(framework::ConstBytes data);
    void OnShowCards(framework::ConstBytes data);
    void OnOnlookerCards(framework::ConstBytes data);
    void OnPlayerPassed(framework::ConstBytes data);
    void OnLeaveRequest(framework::ConstBytes data);
    void OnLeaveResult(framework::ConstBytes data);
    void OnQuitTable(framework::ConstBytes data);
    // The notice the game does nothing with.
    void IgnoreNotice(framework::ConstBytes) {}
    void OnPlayerOffline(framework::ConstBytes data);
    void OnPlayerBack(framework::ConstBytes data);
    void OnBankerShown(framework::ConstBytes data);

    CMainApp& GetMainApp() const { return m_mainApp; }

private:
    // The frame's panes, null when the frame or that pane is missing.
    IHandPushTarget* Table() const;
    CChatView* Chat() const;
    // Brings the main window to the front and posts it the message, when there is one.
    void PostToMainWindow(platform::UINT message);

    CMainApp& m_mainApp;
    CRoundInfo& m_round;
};

} // namespace client
