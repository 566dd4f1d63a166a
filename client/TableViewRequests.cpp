/*
 * Sends the table's requests to the game server through the application's main connection.
 * MakeConnectionRequests builds the implementation, and the caller owns it behind the
 * ITableRequests interface. The methods add no logic: arguments, output references and return
 * values pass straight through.
 */
#include "client/TableViewRequests.h"

#include "client/MainApp.h"

namespace client {

namespace {

class CConnectionRequests final : public ITableRequests {
public:
    explicit CConnectionRequests(CMainApp& app) : m_app(app) {}

    int SendStartGame(std::string& text, const framework::TableRequest& body) override {
        return Connection().SendStartGame(text, body);
    }
    int SendPlayCards(const rules::HandList& cards, rules::HandList& rejected, int& nextChair,
                      int& freeLead) override {
        return Connection().SendPlayCards(cards, rejected, nextChair, freeLead);
    }
    int SendPass(int& nextChair, int& freeLead) override { return Connection().SendPass(nextChair, freeLead); }
    int SendBankerChoice(int choice) override { return Connection().SendBankerChoice(choice); }
    int SendLookCards() override { return Connection().SendLookCards(); }
    void SendPlayForChair(int chair) override { Connection().SendPlayForChair(chair); }
    void SendPassForChair(int chair) override { Connection().SendPassForChair(chair); }
    void SendOfflineTimeout(int chair) override { Connection().SendOfflineTimeout(chair); }
    int RequestGameData() override { return Connection().RequestGameData(); }

private:
    // Looked up anew at every call, so no reference to the connection is kept between requests.
    CMainConnection& Connection() const { return m_app.GetMainConnection(); }
    // Held by reference: the application has to outlive this object.
    CMainApp& m_app;
};

} // namespace

std::unique_ptr<ITableRequests> MakeConnectionRequests(CMainApp& app) {
    return std::make_unique<CConnectionRequests>(app);
}

} // namespace client
