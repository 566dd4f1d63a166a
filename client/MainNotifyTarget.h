#pragma once
// What the game's pushes ask of the table pane. The table view answers them; the push dispatcher finds
// it through the frame and hands it whole, checked records.

#include "client/MainNotifyRecords.h"

#include "rules/GameRecords.h"

namespace client {

class IHandPushTarget {
public:
    virtual ~IHandPushTarget() = default;

    virtual void OnPlayerReady(const ReadyPush& push) = 0;
    // The round information already holds the new hand's numbers.
    virtual void OnGameStart() = 0;
    virtual void OnGameOver(const rules::GameResult& result) = 0;
    virtual void OnLookCardsAnswer(const LookAnswerPush& push) = 0;
    virtual void OnCardsPlayed(const PlayCardsPush& push) = 0;
    virtual void OnShowCards(const ShowCardsPush& push) = 0;
    virtual void OnOnlookerCards(const OnlookerCardsPush& push) = 0;
    virtual void OnPlayerPassed(const PassPush& push) = 0;
    // The leave popup's owner reads these two itself.
    virtual void OnLeaveRequest(framework::ConstBytes data) = 0;
    virtual void OnLeaveResult(framework::ConstBytes data) = 0;
    // Only pushes that say the chair went offline arrive here.
    virtual void OnPlayerOffline(int chair) = 0;
    // The chair's offline mark goes, and a clock counting that chair's turn starts its turn afresh.
    virtual void OnPlayerBack(int chair) = 0;
    virtual void OnBankerShown(int chair) = 0;
};

} // namespace client
