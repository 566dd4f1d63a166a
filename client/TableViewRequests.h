#pragma once
// What the table asks of the game server while a hand is played: getting ready, the own play and pass,
// the banker's choice, the onlooker's look request, the acts for chairs whose turns ran out, and the game
// data for a resynchronisation. The table view holds one; the program's goes through the game's
// connection, a test's answers as the test scripts it.

#include "framework/RequestRecords.h"
#include "rules/Cards.h"

#include <memory>
#include <string>

namespace client {

class CMainApp;

class ITableRequests {
public:
    virtual ~ITableRequests() = default;

    // Nonzero when the server took the request; the reason in `text` otherwise.
    virtual int SendStartGame(std::string& text, const framework::TableRequest& body) = 0;
    // As CMainConnection's: accepted gives the next chair and its free lead; a rejection lists in
    // `rejected` the cards the server wants played instead and leaves `nextChair` as it was.
    virtual int SendPlayCards(const rules::HandList& cards, rules::HandList& rejected, int& nextChair,
                              int& freeLead) = 0;
    virtual int SendPass(int& nextChair, int& freeLead) = 0;
    virtual int SendBankerChoice(int choice) = 0;
    virtual int SendLookCards() = 0;
    virtual void SendPlayForChair(int chair) = 0;
    virtual void SendPassForChair(int chair) = 0;
    virtual void SendOfflineTimeout(int chair) = 0;
    // Nonzero when a whole game-table record came back and is now the application's.
    virtual int RequestGameData() = 0;
};

// The requests through the application's game connection.
std::unique_ptr<ITableRequests> MakeConnectionRequests(CMainApp& app);

} // namespace client
