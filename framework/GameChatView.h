#pragma once
// The chat pane: the read-only chat log in the chat markup, the input line with its history drop-down and
// the face button with its picker. Every line the framework shows in the chat is written here, as one
// marked-up line that begins with a blank and ends with "\r\n".
//
// Text travels with the chat messages as a std::string block (UTF-8): WM_GAME_CHAT_APPEND and
// WM_GAME_CHAT_SETINPUT take it that way, WM_GAME_CHAT_LINK too (lParam: the link's first position).

#include "framework/CommMessages.h"
#include "framework/GameFormView.h"
#include "framework/RequestRecords.h"
#include "framework/core/PlayerInfo.h"

#include <QFont>

#include <cstdint>
#include <optional>
#include <string>

class QComboBox;

namespace controls {
class CChatRichEdit;
class CIconButton;
} // namespace controls

namespace framework {

class CFacePicker;

inline constexpr UINT WM_GAME_CHAT_CLEAR = platform::WM_APP + 1459;
inline constexpr UINT WM_GAME_CHAT_SETINPUT = platform::WM_APP + 1462;
// From the face picker: wParam = the face id; the answer is the face id.
inline constexpr UINT WM_GAME_FACE_CHOSEN = platform::WM_APP + 1463;
inline constexpr UINT WM_GAME_CHAT_LINK = platform::WM_APP + 1464;

// The colour tags of chat lines: everybody's, and the privileged users' red, bold and large.
inline constexpr int kChatTextColor = 8421440; // 0x808040
inline constexpr int kCallColor = 32768; // 0x008000
inline constexpr int kTableColor = 255; // red
inline constexpr int kLookOnColor = 2906200; // 0x2C5858
inline constexpr int kWelcomeColor = 10715996; // 0xA3835C
inline constexpr int kChatLineMaxFontSize = 300; // twips, for everything players write
inline constexpr int kNoticeMaxFontSize = 3000; // twips, for the server's notices
inline constexpr std::uint32_t kChatSendGapMs = 2000;
inline constexpr int kChatInputId = 1; // IDOK: Enter in the box sends the line
inline constexpr int kFaceButtonId = 2;
inline constexpr int kQuickPhraseMaxChars = 1023;

class CGameChatView : public CGameFormView {
public:
    // `dialog` holds a rich edit with the id `logId`, which becomes the log.
    CGameChatView(CGameApp& app, const platform::DialogTemplate* dialog, int logId, QWidget* parent = nullptr);
    ~CGameChatView() override;

    void OnInitialUpdate() override;
    int OnSize(int type, int cx, int cy) override;
    platform::LRESULT OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) override;
    void OnDraw(QPainter& painter, const QRect& rect) override;
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

    // Sending: the input line, or a face from the picker. Either is dropped within 2000 ms of the last.
    virtual void SendChatLine();
    virtual void SendFace(int faceId);
    // A server notice: the only text whose links are live and whose sizes go up to 3000 twips.
    virtual int AppendSystemText(const std::string& markup);

    // The framework's own lines.
    virtual void ShowLookOnEnter(const PlayerInfo* player);
    virtual void ShowLookOnLeave(const PlayerInfo* player);
    virtual void ShowChatLine(const ChatRecord* record);
    virtual void ShowCallPlayer(const CallRecord* record);
    virtual void ShowEnterTable(const PlayerInfo* player);
    virtual void ShowLeaveTable(const PlayerInfo* player);
    virtual void ShowRandomTable();

    virtual void SetMaxFontSize(int twips);
    virtual int SetFaceButtonIcon(int iconId);
    // The folder of the face pictures (ending in '/'), for the picker and the log alike.
    virtual void SetFaceDir(const std::string& folder);
    // Fills the input box's drop-down from a text file, one phrase a line; a missing file adds nothing.
    virtual void LoadQuickPhrases(const std::string& path);
    virtual int EnableLinks(int on);
    virtual void ShowFaceButton(int show);

    // Appends one marked-up line to the log: every line of the pane goes this way, its own and those that
    // other windows send with WM_GAME_CHAT_APPEND.
    virtual void AppendLine(const std::string& markup);

    // The parts, for the game's pane and for tests; null before OnInitialUpdate (the log: before the
    // template was built).
    controls::CChatRichEdit* GetLog() const { return m_log; }
    QComboBox* GetInputBox() const { return m_input; }
    controls::CIconButton* GetFaceButton() const { return m_faceButton; }
    // Null until the face button was first pressed.
    CFacePicker* GetFacePicker() const { return m_picker; }
    const QFont& GetChatFont() const { return m_chatFont; }
    int IsFaceButtonShown() const { return m_showFaceButton; }
    int GetLogId() const { return m_logId; }

protected:
    virtual int CreateChatFont();
    virtual int CreateInputBox();
    virtual int CreateFaceButton();
    // The face button: makes the picker the first time and opens it above the button.
    virtual void OnFaceButton();
    // Opens a clicked link: its stored target, or its own text when it has none.
    virtual void OpenLink(const std::string& text, int position);
    // The line that greets the player on entering the game.
    virtual void ShowWelcome();
    // After the welcome: the server's notice is fetched, to arrive later through AppendSystemText.
    virtual void StartNoticeDownload();

    // The colour tag of a line that `userId` wrote.
    std::string ChatColorTag(std::int32_t userId) const;
    // False within the send gap of the last line or face.
    bool MaySendNow() const;
    void Layout(int cx, int cy);

private:
    // None until the first line or face went out.
    std::optional<std::uint32_t> m_lastSendTick;
    int m_showFaceButton = 1;
    controls::CChatRichEdit* m_log = nullptr;
    int m_logId;
    QComboBox* m_input = nullptr;
    controls::CIconButton* m_faceButton = nullptr;
    CFacePicker* m_picker = nullptr;
    std::string m_faceDir;
    QFont m_chatFont;
};

// Removes the characters that could break a line apart or forge another (C0 and C1 controls, DEL, the
// Unicode line and paragraph separators), so that text from outside stays within its own line.
std::string StripControlChars(const std::string& utf8);

} // namespace framework
