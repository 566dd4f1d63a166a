#pragma once
// The game's player list: the framework's list with the game's answer to onlookers who want to see the
// player's cards. The menu's card-viewing item gives or withdraws that permission for the onlooker
// right-clicked; the item and the look-on popup's answer both become the permission request to the server,
// then a change of the list's permission set and a line in the chat.

#include "framework/GamePlayerView.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace client {

class CChatView;
class CMainApp;
class CMainConnection;

// The menu's card-viewing texts were formatted into a buffer of this many bytes, the NUL included.
inline constexpr std::size_t kLookCardsTextBytes = 256;

class CPlayerView : public framework::CGamePlayerView {
public:
    // How many cards the own hand on the table shows now; the frame hands in the card area's count.
    using OwnCardCount = std::function<int()>;

    // Permission requests go out through the game's connection.
    explicit CPlayerView(CMainApp& app, QWidget* parent = nullptr);
    // A list without the game's connection, said in so many words: no request goes out, so no permission
    // changes.
    CPlayerView(framework::CGameApp& app, std::nullptr_t noConnection, QWidget* parent = nullptr);
    ~CPlayerView() override;

    void SetOwnCardCount(OwnCardCount count) { m_ownCardCount = std::move(count); }

    // The card-viewing item: enabled only for an onlooker of the own chair while the own hand holds cards,
    // and named after the onlooker whenever the player may answer onlookers at all.
    void PreparePlayerMenu(int row, controls::CIconMenu& menu) override;
    // The menu's item: withdraws the remembered onlooker's permission when given, gives it when not.
    virtual void OnToggleLookCards();
    // The answer to `onlookerId`, from the menu or the look-on popup (allow nonzero: may see the cards).
    virtual void OnLookCardsAnswer(std::int32_t onlookerId, int allow);

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    // The permission request; nonzero when it went out.
    virtual int SendLookPermit(std::int32_t onlookerId, int allow);
    int OwnCardCountNow() const { return m_ownCardCount ? m_ownCardCount() : 0; }

private:
    CPlayerView(framework::CGameApp& app, CMainConnection* connection, QWidget* parent);

    CMainConnection* m_connection;
    OwnCardCount m_ownCardCount;
};

} // namespace client
