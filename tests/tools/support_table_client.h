#pragma once
// A player's end of the card table for the server's tests: a connection with its pushes queued, the
// requests of the game as the client sends them, and the pushes read one by one in their order.

#include "support_connection.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tabletest {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::int32_t kRoom = 301;
inline constexpr std::int32_t kTable = 5;

int Word(const Bytes& bytes, std::size_t offset);
// The ids of a card list: `count` words from `offset`.
std::vector<int> Cards(const Bytes& bytes, std::size_t offset, int count);

class TableClient {
public:
    TableClient(std::uint16_t port, std::int32_t userId, int chair, bool lookOn = false);
    ~TableClient();

    bool IsOpen() const { return m_open; }
    std::int32_t UserId() const { return m_userId; }
    int Chair() const { return m_chair; }
    void Close();

    conntest::Answer Enter();
    conntest::Answer Send(std::uint32_t code, const Bytes& body, bool needsReply);
    void Start();
    // The own play or pass, as the client sends them.
    conntest::Answer Play(const std::vector<int>& cards);
    conntest::Answer Pass();
    // Acting for another chair: no reply awaited.
    void PlayFor(int chair);
    void PassFor(int chair);
    void OfflineTimeout(int chair);
    Bytes Header(std::int32_t word = 0, std::size_t size = 32) const;
    Bytes Action(int chair, bool forOther, const std::vector<int>& cards, bool withCards) const;

    // The first push of one of `codes` not yet taken, waiting for it; it counts as taken.
    std::optional<conntest::Posted> Next(std::initializer_list<std::uint32_t> codes, std::uint32_t timeoutMs = 5000);
    std::optional<conntest::Posted> Next(std::uint32_t code, std::uint32_t timeoutMs = 5000) {
        return Next({code}, timeoutMs);
    }
    // Every push so far with that code, taken or not.
    std::vector<conntest::Posted> All(std::uint32_t code) const;
    // True when no push of `code` that was not taken comes within the time.
    bool NoneComes(std::uint32_t code, std::uint32_t ms);

private:
    std::int32_t m_userId;
    int m_chair;
    bool m_lookOn;
    bool m_open = false;
    conntest::QueueSink m_sink;
    std::unique_ptr<net::CSocketConnection> m_connection;
    std::vector<bool> m_taken;
};

} // namespace tabletest
