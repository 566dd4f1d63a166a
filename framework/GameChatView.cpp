/*
 * Runs the chat pane: a log of marked-up lines above a row with the input box and a button that
 * opens the face picker. What the player sends goes to the connection and is echoed into the log
 * at once, with one minimum gap shared by texts and faces. Received names and texts lose their
 * control characters before they are put into markup. OnInitialUpdate makes and lays out the
 * controls, but the input box stays hidden until OnGameEntered. Other parts reach the pane through
 * its Show methods or through window messages that end up in the same functions.
 */
#include "framework/GameChatView.h"

#include "framework/FacePicker.h"
#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/GameFrameWnd.h"
#include "framework/PaneFonts.h"
#include "framework/TextUtils.h"
#include "framework/WaitCursor.h"

#include "controls/ChatMarkup.h"
#include "controls/ChatRichEdit.h"
#include "controls/IconButton.h"

#include "net/EventLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp936.h"
#include "platform/core/Ini.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include <fstream>
#include <string>

namespace framework {

namespace {

// Used by Layout while the input box still reports a height of 0.
constexpr int kDefaultInputHeight = 20;
// How many characters the chat log keeps, in the game INI.
constexpr char kChatLogSection[] = "CHAT";
constexpr char kChatLogCharsKey[] = "LogChars";
constexpr char kPrivilegedTag[] = "<c=255,e=b,s=300>";

platform::ControlFactory ChatLogFactory(int logId) {
    return [logId](const platform::DialogItem& item, QWidget* parent) -> QWidget* {
        // Kind and id must both match, so another rich-edit control in the same template doesn't
        // become the chat log.
        if (item.kind == platform::ControlKind::RichEdit && item.id == logId)
            return new controls::CChatRichEdit(parent);
        return nullptr;
    };
}

// A message without a string gives an empty text, so the handlers needn't test the block
// themselves.
std::string TextOf(const platform::MessageBlockPtr& block) {
    const std::string* text = platform::BlockAs<std::string>(block);
    return text ? *text : std::string();
}

std::string Tag(int color) {
    return "<c=" + std::to_string(color) + ">";
}

} // namespace

// Drops every character of the control category, line breaks and tabs included, so "a\r\nb"
// becomes "ab". U+2028 and U+2029 are tested by value because Unicode files them as separators,
// though they break a line as well.
std::string StripControlChars(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            continue;
        kept.append(c);
    }
    return kept.toStdString();
}

// The factory goes to the base class so that the log already exists when the body looks it up by
// id. A template without that control leaves m_log null, which the other methods allow for.
CGameChatView::CGameChatView(CGameApp& app, const platform::DialogTemplate* dialog, int logId, QWidget* parent)
    : CGameFormView(app, dialog, parent, ChatLogFactory(logId)), m_logId(logId) {
    // What the template's control becomes is the chat log (DoDataExchange's binding).
    m_log = dynamic_cast<controls::CChatRichEdit*>(platform::GetDlgItem(this, m_logId));
    if (m_log != nullptr) {
        // With this view as the context object, Qt drops the connection when the view is
        // destroyed.
        QObject::connect(m_log, &controls::CChatRichEdit::linkClicked, this,
                         [this](const QString& text, int position) { OpenLink(text.toStdString(), position); });
    }
}

CGameChatView::~CGameChatView() {
    // The picker is a window of its own; it goes before the controls it was opened from.
    delete m_picker;
    m_picker = nullptr;
}

void CGameChatView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    // The font comes first because CreateInputBox already uses it. Layout is the last step of all,
    // since it does nothing until log, input box and button exist.
    CreateChatFont();
    CreateFaceButton();
    CreateInputBox();
    if (m_log != nullptr) {
        m_log->setReadOnly(true);
        m_log->SetMaxFontSize(kChatLineMaxFontSize);
        m_log->SetDefaultFont();
        // Links stay off for players' lines; AppendSystemText turns them on for its own text only.
        m_log->SetLinksEnabled(false);
        m_log->SetMaxLogChars(platform::GetPrivateProfileInt(kChatLogSection, kChatLogCharsKey,
                                                             controls::CChatRichEdit::kDefaultMaxLogChars,
                                                             GetApp().GetGameIniPath()));
    }
    if (m_input != nullptr) {
        m_input->setFont(m_chatFont);
        m_input->setFocus();
    }
    if (m_faceButton != nullptr)
        m_faceButton->setFont(m_chatFont);
    // Reaches the log now; the picker doesn't exist yet and takes the folder from m_faceDir when
    // it is made.
    SetFaceDir(GetApp().GetLobbyDir() + "Share/Image/face/");
    Layout(width(), height());
}

int CGameChatView::CreateChatFont() {
    m_chatFont = DefaultGuiFont();
    return 1;
}

// A box that exists already is kept, so a second call neither replaces it nor connects the Enter
// key twice.
int CGameChatView::CreateInputBox() {
    if (m_input != nullptr)
        return 1;
    m_input = new QComboBox(this);
    m_input->setEditable(true);
    // The history grows only by what was sent, not by every Enter.
    m_input->setInsertPolicy(QComboBox::NoInsert);
    m_input->setMaxVisibleItems(10);
    platform::SetDlgCtrlID(m_input, kChatInputId);
    m_input->setFont(m_chatFont);
    // Only the height counts here: Layout reads it as the height of the bottom row and sets the
    // width itself.
    m_input->resize(0, m_input->sizeHint().height());
    QObject::connect(m_input->lineEdit(), &QLineEdit::returnPressed, this, [this] { SendChatLine(); });
    // Hidden until the game is entered: there is nobody to talk to before.
    m_input->hide();
    return 1;
}

int CGameChatView::CreateFaceButton() {
    if (m_faceButton != nullptr)
        return 1;
    m_faceButton = new controls::CIconButton(this);
    platform::SetDlgCtrlID(m_faceButton, kFaceButtonId);
    // Without a focus policy a click on the button leaves the keyboard focus in the input box, and
    // typing can go on.
    m_faceButton->setFocusPolicy(Qt::NoFocus);
    m_faceButton->show();
    return 1;
}

int CGameChatView::SetFaceButtonIcon(int iconId) {
    return m_faceButton ? m_faceButton->LoadIcons(iconId, 0) : controls::kButtonBadIcon;
}

void CGameChatView::SetFaceDir(const std::string& folder) {
    // Remembered even when neither picker nor log exists, because a picker made later starts from
    // this value.
    m_faceDir = folder;
    if (m_picker != nullptr)
        m_picker->SetFaceDir(folder);
    if (m_log != nullptr)
        m_log->SetFaceFolder(folder);
}

void CGameChatView::SetMaxFontSize(int twips) {
    if (m_log != nullptr)
        m_log->SetMaxFontSize(twips);
}

// Switches link display and address detection together. The result is the log's answer to the
// second, or 0 without a log.
int CGameChatView::EnableLinks(int on) {
    if (m_log == nullptr)
        return 0;
    m_log->SetLinksEnabled(on != 0);
    return m_log->SetAutoUrlDetect(on != 0);
}

void CGameChatView::ShowFaceButton(int show) {
    m_showFaceButton = show;
    Layout(width(), height());
}

void CGameChatView::LoadQuickPhrases(const std::string& path) {
    if (m_input == nullptr)
        return;
    // A file that can't be opened fails the loop's first test, and the list simply stays as it
    // was.
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (file && std::getline(file, line)) {
        // The file is read as text: a line ends at "\r\n" as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // An overlong line ends the reading: it and all that follows are dropped, while phrases
        // added before it stay. The length is counted in the file's own bytes, before the
        // conversion and without the '\r'.
        if (line.size() > static_cast<std::size_t>(kQuickPhraseMaxChars))
            break;
        std::string phrase = platform::Cp936ToUtf8(line);
        TrimSpaces(phrase);
        m_input->addItem(QString::fromStdString(phrase));
    }
}

// The base class handles the size first; the layout then uses the size passed in, and the base's
// result is returned.
int CGameChatView::OnSize(int type, int cx, int cy) {
    const int changed = CGameFormView::OnSize(type, cx, cy);
    Layout(cx, cy);
    return changed;
}

void CGameChatView::Layout(int cx, int cy) {
    // A size that comes before the controls are made, or an empty one, is ignored; OnInitialUpdate
    // lays everything out once they exist.
    if (cx == 0 || cy == 0 || m_input == nullptr || m_log == nullptr || m_faceButton == nullptr)
        return;
    int h = m_input->height();
    if (h == 0)
        h = kDefaultInputHeight;
    // The button is a square with the row's height as its side. In a pane of 300 x 200 with h =
    // 20, the log gets 300 x 180, the input box 280 x 20 at (0, 180) and the button 20 x 20 at
    // (280, 180); with the button off, the input box takes all 300.
    m_log->setGeometry(0, 0, cx, cy - h);
    if (m_showFaceButton != 0) {
        m_input->setGeometry(0, cy - h, cx - h, h);
        m_faceButton->setGeometry(cx - h, cy - h, h, h);
    } else {
        m_input->setGeometry(0, cy - h, cx, h);
        // Shrunk to nothing in the corner rather than hidden, so turning it on again takes just
        // another Layout.
        m_faceButton->setGeometry(cx, cy, 0, 0);
    }
}

void CGameChatView::OnDraw(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, Qt::white);
}

// Asked anew for each line, so the colour follows what the player tables say at that moment.
std::string CGameChatView::ChatColorTag(std::int32_t userId) const {
    return GetApp().GetTables().IsPrivileged(userId) ? std::string(kPrivilegedTag) : Tag(kChatTextColor);
}

// Texts and faces share this gap. An empty m_lastSendTick means that nothing has been sent yet, so
// the first message passes.
bool CGameChatView::MaySendNow() const {
    // Unsigned difference: the tick count wraps, the gap still comes out right.
    return !m_lastSendTick || platform::GetTickCount() - *m_lastSendTick >= kChatSendGapMs;
}

void CGameChatView::AppendLine(const std::string& markup) {
    if (m_log != nullptr)
        m_log->AppendMarkup(markup);
}

void CGameChatView::SendChatLine() {
    if (m_input == nullptr)
        return;
    // Control characters go before the cut, so they don't use up any of the byte limit.
    const std::string typed = StripControlChars(m_input->currentText().toStdString());
    const std::string text(controls::CutToCp936Bytes(typed, kChatTextBytes));
    // Too early a send returns with the typed text still in the box, and the player can press
    // Enter again.
    if (text.empty() || !MaySendNow())
        return;
    if (CGameConnection* connection = GetApp().GetConnection())
        connection->SendChat(text);
    // The echo is built from the local text, not from a server reply, and the own id gets its
    // colour by the same rule as any sender.
    AppendLine(" 我说: " + ChatColorTag(GetApp().GetUserId()) + text + "<>\r\n");
    // The first item of an empty list would become the box's text: add first, then clear.
    m_input->addItem(QString::fromStdString(text));
    m_input->setCurrentIndex(-1);
    m_input->clearEditText();
    // Set only after a message went through here, so a refused attempt doesn't lengthen the wait.
    m_lastSendTick = platform::GetTickCount();
}

void CGameChatView::SendFace(int faceId) {
    if (!MaySendNow())
        return;
    // Face 5 is sent as "<><z=5>", as ordinary chat text; the same string serves for the echo.
    const std::string message = "<><z=" + std::to_string(faceId) + ">";
    if (CGameConnection* connection = GetApp().GetConnection())
        connection->SendChat(message);
    AppendLine(" 我说：" + message + "\n");
    m_lastSendTick = platform::GetTickCount();
}

// The font limit and the links are changed for this one text and put back at once, so the players'
// lines that follow are under their own rules again.
int CGameChatView::AppendSystemText(const std::string& markup) {
    SetMaxFontSize(kNoticeMaxFontSize);
    EnableLinks(1);
    AppendLine(markup);
    EnableLinks(0);
    // The earlier limit isn't read back: whatever SetMaxFontSize had set before, the chat line
    // limit holds from here.
    SetMaxFontSize(kChatLineMaxFontSize);
    return 1;
}

void CGameChatView::ShowChatLine(const ChatRecord* record) {
    if (record == nullptr)
        return;
    const std::int32_t sender = record->header.userId;
    // The name is looked up by the sender's id in the player tables, not taken from the record's
    // text.
    const std::string name = StripControlChars(GetApp().GetTables().GetPlayerDisplayName(sender));
    const std::string received = FieldText(record->text);
    const std::string text = StripControlChars(received);
    // The text itself is the players' and never goes to the log.
    if (text != received)
        net::LogEvent("chat from user " + std::to_string(sender), "control characters removed");
    // The line break is added here, after the stripping, so one message stays one line of the log.
    AppendLine(" " + name + "说: " + ChatColorTag(sender) + text + "\r\n");
}

void CGameChatView::ShowCallPlayer(const CallRecord* record) {
    if (record == nullptr)
        return;
    // Caller and called player are both looked up by id, and both names are stripped like a chat
    // sender's.
    const CPlayerTables& tables = GetApp().GetTables();
    AppendLine(" " + StripControlChars(tables.GetPlayerDisplayName(record->header.userId)) + "呼叫 " + Tag(kCallColor) +
               StripControlChars(tables.GetPlayerDisplayName(record->calledUserId)) + "\r\n");
}

void CGameChatView::ShowEnterTable(const PlayerInfo* player) {
    if (player == nullptr)
        return;
    // Table numbers count from 0 inside the program and from 1 on the screen: tableNo 0 is shown
    // as table 1.
    AppendLine(" " + Tag(kTableColor) + StripControlChars(player->DisplayName()) + "进入第" +
               std::to_string(player->tableNo + 1) + "桌 \r\n");
}

void CGameChatView::ShowLeaveTable(const PlayerInfo* player) {
    if (player == nullptr)
        return;
    AppendLine(" " + Tag(kTableColor) + StripControlChars(player->DisplayName()) + "离开第" +
               std::to_string(player->tableNo + 1) + "桌 \r\n");
}

void CGameChatView::ShowLookOnEnter(const PlayerInfo* player) {
    // Privileged users watch unannounced.
    if (player == nullptr || player->IsPrivileged())
        return;
    AppendLine(" " + Tag(kLookOnColor) + StripControlChars(player->DisplayName()) + "进入旁观 \r\n");
}

void CGameChatView::ShowLookOnLeave(const PlayerInfo* player) {
    // The same test as on entering; otherwise the line about leaving would give away a watcher who
    // was never announced.
    if (player == nullptr || player->IsPrivileged())
        return;
    AppendLine(" " + Tag(kLookOnColor) + StripControlChars(player->DisplayName()) + "退出旁观 \r\n");
}

void CGameChatView::ShowRandomTable() {
    // The number comes from the lobby record through the application, not from a player's record.
    AppendLine(" " + Tag(kTableColor) + "您已经被随机分配到第" + std::to_string(GetApp().GetTableNo() + 1) + "桌\r\n");
}

void CGameChatView::ShowWelcome() {
    const GameInfo& game = GetApp().GetTables().Game();
    // Area and room names are stripped too, so the only line breaks are the ones written here.
    AppendLine(" 欢迎来到<s=180,c=" + std::to_string(kWelcomeColor) + ",e=b>" + StripControlChars(game.AreaName()) +
               "\r\n<> 您的位置：" + StripControlChars(game.RoomName()) + " 第" +
               std::to_string(GetApp().GetTableNo() + 1) + "桌\r\n");
}

platform::LRESULT CGameChatView::OnGameEntered(platform::WPARAM, platform::LPARAM, platform::MessageBlockPtr) {
    // Entering the game is the moment the input box, hidden since its creation, appears and takes
    // the focus.
    if (m_input != nullptr) {
        m_input->show();
        m_input->setFocus();
    }
    ShowWelcome();
    StartNoticeDownload();
    return 0;
}

void CGameChatView::StartNoticeDownload() {
    // The frame does the download; without one the notice is left out and the chat works on.
    if (CGameFrameWnd* frame = GetApp().GetMainFrame())
        frame->StartNoticeDownload();
}

void CGameChatView::OnFaceButton() {
    if (m_faceButton == nullptr)
        return;
    // Made on the first click and kept, so later clicks only move and show it. It takes the face
    // folder at this point, and its owner is this view's window.
    if (m_picker == nullptr) {
        CWaitCursor waiting;
        m_picker = new CFacePicker(m_faceDir, this);
        m_picker->SetOwner(GetSafeHwnd());
    }
    const QSize size = m_picker->GetWindowSize();
    // Bottom edge on the button's top edge, right edges lined up.
    const QPoint topRight = m_faceButton->mapToGlobal(QPoint(m_faceButton->width(), 0));
    // Worked out on each click, as the main window may have moved. With the button's top right at
    // (500, 400) and a picker of 200 x 150, its top left goes to (300, 250).
    m_picker->setGeometry(topRight.x() - size.width(), topRight.y() - size.height(), size.width(), size.height());
    m_picker->show();
}

void CGameChatView::OpenLink(const std::string& text, int /*position*/) {
    // The click on the link may have left a widget holding the mouse; the grab is released before
    // the browser is opened.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    int pFlag = 0;
    // The text shown for a link may differ from its address, so the log is asked first; without a
    // stored target the text itself is the address. pFlag is needed for the call but not used
    // afterwards.
    std::string target = m_log ? m_log->GetLinkTarget(text, pFlag) : std::string();
    if (target.empty())
        target = text;
    TrimSpaces(target);
    CWaitCursor waiting;
    // The address goes on as it is apart from the trimmed blanks; OpenUrl has it checked on its
    // own thread before the launch.
    GetApp().OpenUrl(target);
}

// Texts come in the block, the chosen face in wParam and the link's position in lParam. Messages
// not listed here go to the base class, and the block is moved along with them.
platform::LRESULT CGameChatView::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                           platform::MessageBlockPtr block) {
    switch (message) {
    case WM_GAME_CHAT_CLEAR:
        if (m_log != nullptr)
            m_log->ClearLog();
        return 0;
    case WM_GAME_CHAT_APPEND:
        AppendLine(TextOf(block));
        return 0;
    case WM_GAME_CHAT_SETINPUT:
        if (m_input != nullptr)
            m_input->setEditText(QString::fromStdString(TextOf(block)));
        return 0;
    case WM_GAME_FACE_CHOSEN:
        // The same send gap holds here, so a face chosen too early is dropped; its id is returned
        // either way.
        SendFace(static_cast<int>(wParam));
        return static_cast<platform::LRESULT>(wParam);
    case WM_GAME_CHAT_LINK:
        OpenLink(TextOf(block), static_cast<int>(lParam));
        return 0;
    case platform::WM_COMMAND:
        // Only the low word, the control's id, is looked at. A command from another control is
        // answered with 0 and doesn't reach the base class.
        switch (platform::LOWORD(wParam)) {
        case kChatInputId:
            // SendChatLine itself turns away an empty line or one that comes too soon, so nothing
            // needs testing here.
            SendChatLine();
            return 0;
        case kFaceButtonId:
            OnFaceButton();
            return 0;
        default:
            return 0;
        }
    default:
        return CGameFormView::OnMessage(message, wParam, lParam, std::move(block));
    }
}

} // namespace framework
