#pragma once
// The slide-in popup that asks the player whether an onlooker may see his cards. The answer goes to the
// owner as WM_GAME_LOOKCARD_ANSWER (wParam = the requester's user id, lParam = 1 agreed, 0 refused);
// a popup that stays unanswered until it slides away posts nothing.

#include "controls/SlideNotifyDlg.h"

#include <cstdint>
#include <string>

class QLabel;

namespace controls {
class CHyperLink;
} // namespace controls

namespace framework {

class CLookOnRequestDlg : public controls::CSlideNotifyDlg {
public:
    // `portraitDir` holds the players' pictures as "<face id>_0.bmp" (it ends in '/').
    CLookOnRequestDlg(platform::HWND owner, std::uint32_t requesterId, QString requesterName, std::string portraitDir,
                      int faceId);

    // Builds the popup from its template and slides it in.
    bool Popup(QWidget* keepInFront = nullptr);

    // The requester's picture, or the default portrait when it can't be read.
    void LoadPortrait();
    // The caption keeps the lines it was written with, clear of the edge and of the links.
    void LayOutCaption();
    int ItemLeft(int id) const;
    void Answer(bool agree);

    std::uint32_t RequesterId() const { return m_requesterId; }

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    bool OnInitDialog() override;
    QWidget* CreateControl(const platform::DialogItem& item, QWidget* parent) override;

private:
    platform::HWND m_owner;
    std::uint32_t m_requesterId;
    QString m_requesterName;
    std::string m_portraitDir;
    int m_faceId;
    bool m_answered = false;
};

} // namespace framework
