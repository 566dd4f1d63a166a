#pragma once
// The player details: a modeless window beside the player list showing one player record of the lobby
// with its portrait, a wealth title, the win rate and the disconnection rate. Its "刷新" link asks the
// lobby to send the record again; "关闭" and Escape only hide it, so the frame can show it again for the
// next record.

#include "framework/core/PlayerInfo.h"

#include "platform/ui/MessageReceiver.h"

#include <QDialog>
#include <QPixmap>

#include <string>

namespace framework {
class CGameApp;
} // namespace framework

namespace client {

// The mask colour of portrait files (red 0, green 128, blue 128).
inline constexpr unsigned kPortraitMaskColor = 0x808000;

// The rates as the dialog prints them: "12.50%"; with no games the disconnection rate is "0.00%" and the
// win rate "100%".
std::string DisconnectionRateText(const framework::PlayerInfo& player);
std::string WinRateText(const framework::PlayerInfo& player);

class CPlayerInfoDlg : public QDialog, public platform::MessageReceiver {
public:
    CPlayerInfoDlg(framework::CGameApp& app, QWidget* parent = nullptr);
    ~CPlayerInfoDlg() override;

    // Shows the record: a copy is kept, the portrait replaced and every field refilled. Null is ignored.
    void SetPlayer(const framework::PlayerInfo* player);
    const framework::PlayerInfo& GetPlayer() const { return m_player; }
    // The one portrait; null before the first record.
    const QPixmap& GetPortrait() const { return m_portrait; }
    // The field's text; empty for an id that is not a field.
    QString FieldText(int id) const;

    void OnClose();
    void OnRefresh();
    void OnCancel();

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    void reject() override { OnCancel(); }
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    void LoadPortrait();
    void SetField(int id, const std::string& utf8);

    framework::CGameApp& m_app;
    framework::PlayerInfo m_player{};
    QPixmap m_portrait;
};

} // namespace client
