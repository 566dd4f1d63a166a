/*
 * Adds the game's own lines to the chat log. Each line is put together as text with decimal colour
 * tags and handed to AppendLine. The figures come from the app's game-data buffer or from a record
 * the caller passes, and player names are looked up in the app's tables. Reads give optionals, so
 * input that can't be read adds no line.
 */
#include "client/ChatView.h"

#include "client/MainConnectionRecords.h"
#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "resources/ChatDialog.h"
#include "rules/GameRecords.h"

#include <QPainter>

#include <optional>
#include <string>

namespace client {

namespace {

std::string Tag(int color) {
    return "<c=" + std::to_string(color) + ">";
}

// The index counts 32-bit words, not bytes: word 5 starts at byte 20, so the record must be at
// least 24 bytes long.
std::optional<std::int32_t> WordAt(framework::ConstBytes record, int index) {
    return framework::ReadRecord<std::int32_t>(record, static_cast<std::size_t>(index) * sizeof(std::int32_t));
}

} // namespace

CChatView::CChatView(framework::CGameApp& app, QWidget* parent)
    : CGameChatView(app, &resources::kChatViewDialog, resources::IDC_CHAT_LOG, parent) {}

CChatView::~CChatView() = default;

void CChatView::OnInitialUpdate() {
    CGameChatView::OnInitialUpdate();
    SetFaceButtonIcon(resources::IDI_CHAT_FACE);
}

void CChatView::ShowBoutLine() {
    const auto game = framework::ReadRecord<rules::GameData>(GetApp().GetGameDataBuffer());
    if (!game)
        return;
    AppendLine("【第" + std::to_string(game->bout) + "局】基础分" + Tag(kBaseScoreColor) +
               std::to_string(game->baseScore) + "<>分\r\n");
}

void CChatView::ShowPlayerStarted(framework::ConstBytes record) {
    const auto userId = WordAt(record, 0);
    if (!userId)
        return;
    // Only the name is stripped; the line's own \r\n is added afterwards and so stays.
    const std::string name = framework::StripControlChars(GetApp().GetTables().GetPlayerDisplayName(*userId));
    AppendLine(Tag(kStartedColor) + " " + name + " 已经开始\r\n");
}

void CChatView::ShowLookCardsLine(framework::ConstBytes record) {
    const auto answering = WordAt(record, 0);
    const auto onlooker = WordAt(record, 4);
    const auto allow = WordAt(record, 5);
    // This tests presence, not value: an answer word of 0 passes and reads as a refusal. A 20-byte
    // record holds word 4 but not word 5 and writes nothing.
    if (!answering || !onlooker || !allow)
        return;
    const framework::CPlayerTables& tables = GetApp().GetTables();
    AppendLine(" " + Tag(kLookCardsColor) + framework::StripControlChars(tables.GetPlayerName(*answering)) +
               (*allow != 0 ? "允许" : "禁止") + framework::StripControlChars(tables.GetPlayerName(*onlooker)) +
               "看牌 \r\n");
}

void CChatView::ShowLookCardsLine(const LookPermitRecord& record) {
    ShowLookCardsLine(framework::BytesOf(record));
}

CChatView2::CChatView2(framework::CGameApp& app, QWidget* parent)
    : CGameFormView(app, &resources::kChatPlaceholderDialog, parent) {}

void CChatView2::OnDraw(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, Qt::white);
}

} // namespace client
