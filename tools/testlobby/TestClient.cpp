// A small client for the lobby-link tests: it reads the command-line record the way the game does, joins
// the lobby's link, attaches its main window, takes the enciphered table data, asks for the details of a
// stranger and of the player at the next chair, answers the details with its report and then watches the
// lobby until it has gone.
//
// Exit codes: 0 the lobby's going was noticed after the attach; 2 a bad record or no link; 4 overstayed.

#include "framework/core/LobbyCipher.h"
#include "framework/core/LobbyRecords.h"
#include "framework/core/PlayerTables.h"
#include "net/TextUtil.h"
#include "platform/ui/LobbyLink.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Posted by the window to itself, so that the report goes out only after the handler of the
// player's details has returned its answer to the lobby.
constexpr UINT kSendReport = WM_USER + 1;
constexpr UINT_PTR kLobbyWatch = 1;

// The parts of the command-line record that the client uses again later: in the attach, in its
// requests and in the report.
struct Seat {
    int gameId = 0;
    HWND lobbyWnd{};
    framework::OwnSeat own;
    int tableNo = -1;
};

void Say(const std::string& text) {
    std::cout << "client: " << text << std::endl;
}

// Takes the record by value because the splitter is handed its writable characters. An opening
// quote is removed together with the last character, so "1,2" in quotes becomes 1,2, and a lone
// quote becomes an empty record.
bool ParseRecord(std::string record, Seat& seat) {
    if (!record.empty() && record.front() == '"') {
        record.erase(0, 1);
        if (!record.empty())
            record.pop_back();
    }
    char* fields[30] = {};
    // The check comes before the first write to the seat: index 8 is the highest one read below,
    // so nine fields are needed, and a shorter record leaves the seat as it was.
    if (net::SplitFields(record.data(), fields, 30, nullptr) < 9)
        return false;
    seat.gameId = std::atoi(fields[0]);
    seat.lobbyWnd = HwndFromParam(static_cast<std::uint32_t>(std::atoi(fields[3])));
    seat.own.userId = std::atoi(fields[5]);
    seat.tableNo = std::atoi(fields[6]);
    seat.own.chair = std::atoi(fields[7]);
    seat.own.lookOn = std::atoi(fields[8]);
    return true;
}

class MainWindow final : public MessageReceiver {
public:
    explicit MainWindow(const Seat& seat) : m_seat(seat) {}

    // The return value travels back to a sender that waits for it: 1 for table data or details
    // that were taken up, 0 for everything else.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM, MessageBlockPtr block) override {
        if (message == WM_COPYDATA)
            return OnCopyData(wParam, BlockAs<CopyData>(block));
        if (message == kSendReport)
            SendReport();
        if (message == WM_TIMER && wParam == kLobbyWatch && !IsWindow(m_seat.lobbyWnd)) {
            Say("the lobby has gone");
            PostQuitMessage(0);
        }
        return 0;
    }

private:
    // Sorts by the block's kind. Details go to their own handler, and a missing block or an
    // unknown kind is answered with 0 without being deciphered.
    LRESULT OnCopyData(WPARAM sender, const CopyData* copy) {
        if (copy && copy->dwData == framework::LOBBY_DATA_PLAYER_INFO)
            return OnPlayerDetails(copy->bytes);
        if (!copy || copy->dwData != framework::LOBBY_DATA_TABLE)
            return 0;
        // The client reads with the default key, so a lobby that is given a key file has to find
        // the same key in it to be understood.
        const auto plain = framework::DecipherLobbyData(framework::DefaultLobbyKey(), copy->bytes);
        const bool accepted = m_tables.LoadTableData(plain, m_seat.own);
        const framework::PlayerInfo* self = m_tables.FindPlayer(m_seat.own.userId);
        Say("table data from window " + std::to_string(sender) + (accepted ? " accepted" : " not accepted") +
            " area=" + m_tables.Game().AreaName() + " room=" + m_tables.Game().RoomName() +
            " me=" + framework::DisplayNameOf(self) + " level0=" + m_tables.GetLevelName(0));
        // The next player's id comes from the loaded table, so there is nothing to ask for until
        // the data was accepted. The answer below is 1 either way; the logged line is what tells
        // the two cases apart.
        if (accepted)
            AskForDetails();
        return 1;
    }

    // Nobody has user id 1: the lobby answers only the second request.
    void AskForDetails() {
        // The chairs form a ring of three: from chair 1 the next is 2, and from chair 2 it is (2 +
        // 1) % 3 = 0.
        const framework::PlayerInfo& next = m_tables.Chairs()[static_cast<std::size_t>((m_seat.own.chair + 1) % 3)];
        for (const std::int32_t userId : {1, next.userId})
            PostMessage(m_seat.lobbyWnd, framework::kWmGameLobbyPlayerInfo, ToWParam(GetSafeHwnd()), userId);
    }

    // Only a readable record leads to the report. Otherwise the lobby gets 0 and hears no more
    // from this handler.
    LRESULT OnPlayerDetails(const std::vector<std::uint8_t>& enciphered) {
        const auto plain = framework::DecipherLobbyData(framework::DefaultLobbyKey(), enciphered);
        const auto player = framework::ReadRecord<framework::PlayerInfo>(plain);
        if (!player)
            return 0;
        Say("details of " + player->UserName() + " user=" + std::to_string(player->userId) +
            " wins=" + std::to_string(player->wins) + " level=" + player->LevelName());
        // Posted, not sent: the lobby is still waiting for the answer to these details, and the
        // report's own exchange should start after that.
        PostMessage(GetSafeHwnd(), kSendReport);
        return 1;
    }

    void SendReport() {
        framework::LobbyReport report;
        // Clears the record bytewise, so that fields not set below, such as inGameAtDisconnection,
        // go out as zero.
        std::memset(&report, 0, sizeof report);
        report.mainWnd = static_cast<std::uint32_t>(GetSafeHwnd());
        report.userId = m_seat.own.userId;
        report.tableNo = m_seat.tableNo;
        report.chair = m_seat.own.chair;
        report.lookOn = m_seat.own.lookOn;
        report.gameId = m_seat.gameId;
        // The kind is worked out from the report's contents, so the fields have to be filled in
        // before this line.
        CopyData data{framework::LobbyReportKind(report), {}};
        framework::AppendRecord(data.bytes, report);
        LRESULT answer = 0;
        // The window test comes first, so a lobby that has already gone costs no waiting; one that
        // is there but silent holds the client up for 5 seconds at most.
        const bool sent =
            IsWindow(m_seat.lobbyWnd) && SendMessageTimeout(m_seat.lobbyWnd, WM_COPYDATA, ToWParam(GetSafeHwnd()), 0,
                                                            MakeBlock<CopyData>(std::move(data)), 5000, &answer);
        Say(std::string("report ") + (sent ? "answered " + std::to_string(answer) : "not delivered"));
    }

    Seat m_seat;
    framework::CPlayerTables m_tables;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Seat seat;
    if (argc < 2 || !ParseRecord(argv[1], seat)) {
        Say("the record has fewer than 9 fields");
        return 2;
    }
    std::string error;
    // The link has to stand before the window's first message, and it can only be looked for once
    // the record has given the lobby's window number.
    auto link = CLobbyLink::Connect(seat.lobbyWnd, &error);
    if (!link) {
        Say("no lobby: " + error);
        return 2;
    }
    MainWindow window(seat);
    LRESULT answer = 0;
    // The attach tells the lobby the client's window in wParam and the table in lParam. A missing
    // answer is only logged; the watch set up below still decides how the program ends.
    const bool attached = SendMessageTimeout(seat.lobbyWnd, framework::kWmGameLobbyAttach,
                                             ToWParam(window.GetSafeHwnd()), seat.tableNo, nullptr, 5000, &answer);
    Say(std::string("attach ") + (attached ? "answered " + std::to_string(answer) : "not answered"));
    // Looks for the lobby's window ten times a second, and its disappearance is what ends the
    // program with code 0.
    SetTimer(window.GetSafeHwnd(), kLobbyWatch, 100);
    // A bound on the whole run, so a lobby that stays up cannot keep the client running for more
    // than about 20 seconds.
    QTimer::singleShot(20000, &app, [] {
        Say("overstayed");
        QCoreApplication::exit(4);
    });
    return app.exec();
}
