/*
 * Plays one chair of a card table against the test server: it builds the request records, sends
 * them over its own connection and picks the wanted pushes out of the queue. Requests go from
 * Header or Action through Send; pushes collect in m_sink, and m_taken marks by index which of
 * them Next has already handed out. The constructor only opens the connection, so a test calls
 * Enter itself before it acts at the table.
 */
#include "support_table_client.h"

#include "tools/testserver/core/GameCodes.h"

#include "rules/RecordBytes.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tabletest {

namespace game = tools::game;

int Word(const Bytes& bytes, std::size_t offset) {
    return rules::ReadRecordInt(bytes, offset);
}

std::vector<int> Cards(const Bytes& bytes, std::size_t offset, int count) {
    std::vector<int> cards;
    for (int i = 0; i < count; ++i)
        cards.push_back(Word(bytes, offset + 4 * static_cast<std::size_t>(i)));
    return cards;
}

TableClient::TableClient(std::uint16_t port, std::int32_t userId, int chair, bool lookOn)
    : m_userId(userId), m_chair(chair), m_lookOn(lookOn), m_connection(conntest::MakeConnection()) {
    // A failed open doesn't throw; it shows in IsOpen.
    m_open = conntest::OpenTo(*m_connection, port, &m_sink);
}

TableClient::~TableClient() {
    Close();
}

void TableClient::Close() {
    m_connection->Close();
    m_open = false;
}

conntest::Answer TableClient::Send(std::uint32_t code, const Bytes& body, bool needsReply) {
    return conntest::Request(*m_connection, code, body, needsReply);
}

conntest::Answer TableClient::Enter() {
    Bytes record(game::enter::kSize, 0);
    rules::WriteRecordInt(record, game::enter::kUserId, m_userId);
    rules::WriteRecordInt(record, 8, 7);
    rules::WriteRecordInt(record, 12, kRoom);
    rules::WriteRecordInt(record, game::enter::kTableNo, kTable);
    rules::WriteRecordInt(record, game::enter::kChair, m_chair);
    rules::WriteRecordInt(record, game::enter::kLookOn, m_lookOn ? 1 : 0);
    return Send(200110, record, true);
}

Bytes TableClient::Header(std::int32_t word, std::size_t size) const {
    Bytes body(size, 0);
    rules::WriteRecordInt(body, 0, m_userId);
    rules::WriteRecordInt(body, 4, kRoom);
    rules::WriteRecordInt(body, 8, kTable);
    rules::WriteRecordInt(body, 12, m_chair);
    rules::WriteRecordInt(body, 16, word);
    return body;
}

void TableClient::Start() {
    Send(game::kStartGame, Header(), false);
}

// Acting for another chair leaves the user id 0 and names that chair, while the own chair and user
// id fields still tell who sent it. With cards the body grows by 4 bytes a card, so three cards
// take 12 bytes after kCards; without them it has the fixed short size and no count.
Bytes TableClient::Action(int chair, bool forOther, const std::vector<int>& cards, bool withCards) const {
    Bytes body(withCards ? game::action::kCards + 4 * cards.size() : game::action::kShortSize, 0);
    rules::WriteRecordInt(body, game::action::kUserId, forOther ? 0 : m_userId);
    rules::WriteRecordInt(body, 4, kRoom);
    rules::WriteRecordInt(body, 8, kTable);
    rules::WriteRecordInt(body, game::action::kChair, chair);
    rules::WriteRecordInt(body, game::action::kForOther, forOther ? 1 : 0);
    rules::WriteRecordInt(body, game::action::kOwnChair, m_chair);
    rules::WriteRecordInt(body, game::action::kOwnUserId, m_userId);
    if (withCards) {
        rules::WriteRecordInt(body, game::action::kCount, static_cast<int>(cards.size()));
        for (std::size_t i = 0; i < cards.size(); ++i)
            rules::WriteRecordInt(body, game::action::kCards + 4 * i, cards[i]);
    }
    return body;
}

conntest::Answer TableClient::Play(const std::vector<int>& cards) {
    return Send(game::kPlayCards, Action(m_chair, false, cards, true), true);
}

conntest::Answer TableClient::Pass() {
    return Send(game::kPass, Action(m_chair, false, {}, false), true);
}

void TableClient::PlayFor(int chair) {
    // An empty list with withCards set still writes the count, as 0, which sets this body apart
    // from a pass.
    Send(game::kPlayCards, Action(chair, true, {}, true), false);
}

void TableClient::PassFor(int chair) {
    Send(game::kPass, Action(chair, true, {}, false), false);
}

void TableClient::OfflineTimeout(int chair) {
    Send(game::kOfflineTimeout, Action(chair, true, {}, false), false);
}

std::optional<conntest::Posted> TableClient::Next(std::initializer_list<std::uint32_t> codes, std::uint32_t timeoutMs) {
    // One deadline for the whole call, so pushes with other codes can't prolong the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::vector<conntest::Posted> posted = m_sink.Taken();
        // The sink's list only grows, so the marks keep their indexes and new pushes start as not
        // taken.
        m_taken.resize(posted.size(), false);
        for (std::size_t i = 0; i < posted.size(); ++i) {
            if (!m_taken[i] && std::find(codes.begin(), codes.end(), posted[i].code) != codes.end()) {
                m_taken[i] = true;
                return posted[i];
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Waits for one more than the snapshot held. If it held 3 and a fourth came since, the
        // wait ends at once, so no push is missed between the look and the wait.
        if (left.count() <= 0 || !m_sink.WaitFor(posted.size() + 1, static_cast<std::uint32_t>(left.count())))
            return std::nullopt;
    }
}

std::vector<conntest::Posted> TableClient::All(std::uint32_t code) const {
    std::vector<conntest::Posted> matching;
    for (conntest::Posted& posted : m_sink.Taken())
        if (posted.code == code)
            matching.push_back(std::move(posted));
    return matching;
}

bool TableClient::NoneComes(std::uint32_t code, std::uint32_t ms) {
    // Next marks what it finds as taken; putting the marks back leaves that push for a later Next.
    const std::vector<bool> taken = m_taken;
    const bool none = !Next(code, ms);
    m_taken = taken;
    return none;
}

} // namespace tabletest
