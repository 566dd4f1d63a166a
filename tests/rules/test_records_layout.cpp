// The records the server sends are read by their offsets; these tests read known bytes back through the
// structs, and check what the pattern layer writes into the snapshot and the result.

#include "support_cards.h"

#include "rules/GameRecords.h"
#include "rules/PatternTable.h"
#include "rules/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace rules {
namespace {

// Bytes in which the 32-bit word at offset o holds o + 0x01000000, written byte by byte, low byte first.
std::vector<std::uint8_t> NumberedWords(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // Only whole words are written. For a size of 263 the last one starts at 256, and the three
    // bytes after it stay 0.
    for (std::size_t o = 0; o + 4 <= size; o += 4) {
        // The added high byte makes each word lopsided: offset 16 gives 0x01000010, which reads as
        // 0x10000001 in the wrong byte order. It also keeps the word at offset 0 from being zero,
        // so an unread field cannot pass for a read one.
        const std::uint32_t v = static_cast<std::uint32_t>(o) + 0x01000000u;
        bytes[o] = static_cast<std::uint8_t>(v);
        bytes[o + 1] = static_cast<std::uint8_t>(v >> 8);
        bytes[o + 2] = static_cast<std::uint8_t>(v >> 16);
        bytes[o + 3] = static_cast<std::uint8_t>(v >> 24);
    }
    return bytes;
}

// Must use the same formula as NumberedWords, since the tests compare a field with the word
// expected at its offset.
constexpr std::int32_t WordAt(std::size_t offset) {
    return static_cast<std::int32_t>(offset + 0x01000000u);
}

// The offsets are written out as plain numbers, so a field that is added, removed or resized in a
// struct shifts the later ones and fails here. Checking the first and last entry of an array fixes
// its length as well: hand runs from 44 to 92, which is 13 words and ends at the record size of
// 96.
TEST(GameRecords, FieldsSitAtTheirOffsetsLowByteFirst) {
    GameStartRecord start{};
    ASSERT_TRUE(ReadRecord(NumberedWords(96), start));
    EXPECT_EQ(start.banker, WordAt(16));
    EXPECT_EQ(start.turnSeconds, WordAt(28));
    EXPECT_EQ(start.hand[0], WordAt(44));
    EXPECT_EQ(start.hand[12], WordAt(92));

    GameData data{};
    ASSERT_TRUE(ReadRecord(NumberedWords(264), data));
    EXPECT_EQ(data.stateBits, WordAt(16));
    EXPECT_EQ(data.banker, WordAt(28));
    EXPECT_EQ(data.lastType, WordAt(56));
    EXPECT_EQ(data.lastPlay[12], WordAt(108));
    EXPECT_EQ(data.heldCounts[2], WordAt(120));
    EXPECT_EQ(data.ownCards[0], WordAt(124));
    EXPECT_EQ(data.chairGroups[2][3], WordAt(228));
    EXPECT_EQ(data.bankerCardSeen, WordAt(236));
    EXPECT_EQ(data.runningTotals[2], WordAt(260));

    GameResult result{};
    ASSERT_TRUE(ReadRecord(NumberedWords(804), result));
    EXPECT_EQ(result.flags, WordAt(4));
    EXPECT_EQ(result.scoreChange[0], WordAt(288));
    EXPECT_EQ(result.baseDepositAgain, WordAt(544));
    EXPECT_EQ(result.firstFinisher, WordAt(580));
    EXPECT_EQ(result.heldCards[1][0], WordAt(656));
    EXPECT_EQ(result.multiplier, WordAt(760));
    EXPECT_EQ(result.runningTotals[2], WordAt(784));

    // Reading and writing back gives the same bytes.
    const std::vector<std::uint8_t> original = NumberedWords(804);
    std::vector<std::uint8_t> copy(804);
    ASSERT_TRUE(ReadRecord(original, result));
    // Comparing all 804 bytes also covers the fields not checked one by one above.
    ASSERT_TRUE(WriteRecord(result, std::span<std::uint8_t>(copy)));
    EXPECT_EQ(copy, original);
}

TEST(GameRecords, AShortRecordIsDroppedWhole) {
    GameData data{};
    data.bout = 5;
    // One byte short of the 264 needed. The bout set beforehand must survive, so the size has to
    // be checked before anything is copied.
    EXPECT_FALSE(ReadRecord(NumberedWords(263), data));
    EXPECT_EQ(data.bout, 5);
    // Again one byte short, 95 instead of 96; the 0xAB fill shows whether the refused write
    // touched the start of the buffer.
    std::vector<std::uint8_t> small(95, 0xAB);
    EXPECT_FALSE(WriteRecord(GameStartRecord{}, std::span<std::uint8_t>(small)));
    EXPECT_EQ(small[0], 0xAB);
}

constexpr int kRuns[16] = {0, 5, 3, 2};

class PatternLayer : public CPatternTable {
public:
    PatternLayer() : CPatternTable(-1, -1, 1, 3, 9, 0, 3, 54, 1, 13, 15, 59, 14, 17, kRuns, 20, 4, 2, 400, 0, 100) {}
    int GetCardSuit(int id) const override { return CardSuitOf(id); }
    int GetCardFace(int id) const override { return CardFaceOf(id); }
    // Plays every card of the chair, as if it had gone out.
    void EmptyHand(int chair) {
        // Fetches the cards the chair holds now and removes exactly those. The table is not told
        // that the player has finished; the tests call OnPlayerFinished afterwards.
        PlayList held = EmptyPlayList();
        GetHeldCards(chair, held.data(), kPlayListSize);
        RemovePlayedCards(chair, held.data());
    }
};

TEST(GameRecords, PatternLayerSizesAndItsSnapshotFields) {
    PatternLayer table;
    EXPECT_EQ(table.GetSnapshotSize(), 6080);
    EXPECT_EQ(table.GetGameResultSize(), 604);
    const PlayList play = test::Play("Kd Ks");
    table.RecordPlay(2, play.data(), PT_PAIR);

    // The 0xEE fill exposes words that FillSnapshot leaves alone: the zeros expected below, the
    // unused words among them, must have been written by it.
    std::vector<std::uint8_t> bytes(6080, 0xEE);
    EXPECT_EQ(table.FillSnapshot(bytes, 6080, 0, 0), 6080);
    TableSnapshot snapshot{};
    ASSERT_TRUE(ReadRecord(bytes, snapshot));
    EXPECT_EQ(snapshot.lastPlayer, 2);
    EXPECT_EQ(snapshot.lastType, PT_PAIR);
    EXPECT_EQ(snapshot.lastPlay[0], play[0]);
    EXPECT_EQ(snapshot.lastPlay[1], play[1]);
    EXPECT_EQ(snapshot.lastPlay[2], kNoCard);
    EXPECT_EQ(snapshot.finishedCount, 0);
    EXPECT_EQ(snapshot.playCounter, 1);
    EXPECT_EQ(snapshot.totalCards, 54);
    EXPECT_EQ(snapshot.unused6064[3], 0);

    // A record too small for the pattern part gets none of it.
    std::vector<std::uint8_t> cardPart(5764, 0xEE);
    table.FillSnapshot(cardPart, 5764, 0, 0);
    // Offset 5744 lies inside the short record, and a 1 there cannot stem from the 0xEE fill, so
    // the card part is still written when the pattern part is left out.
    EXPECT_EQ(ReadRecordInt(cardPart, 5744), 1);
}

TEST(GameRecords, ResultNamesTheFirstFinisherAndTheLastHolder) {
    PatternLayer table;
    table.SetupRound();
    // The deal must have given chair 0 cards, or the call for a player who still holds some would
    // test nothing.
    ASSERT_GT(table.CountHeld(0), 0);

    table.EmptyHand(1);
    // The return value is 0 both for a chair that is out and for one that is not, so the finish
    // order has to be read from the result record.
    EXPECT_EQ(table.OnPlayerFinished(1), 0);
    EXPECT_EQ(table.OnPlayerFinished(0), 0); // still holds cards: not finished
    std::vector<std::uint8_t> result(604, 0);
    table.FillGameResult(result, 0, 0);
    EXPECT_EQ(ReadRecordInt(result, 580), 1);
    // Chairs 0 and 2 both hold cards at this point, so there is no last holder yet and the field
    // is -1.
    EXPECT_EQ(ReadRecordInt(result, 584), -1);

    table.EmptyHand(2);
    table.OnPlayerFinished(2);
    // Cleared so that the checks below cannot read values left by the first fill.
    std::fill(result.begin(), result.end(), 0);
    table.FillGameResult(result, 0, 0);
    // The second finisher does not replace the first: chair 1 stays at 580, and chair 0, the only
    // one still holding cards, now appears at 584.
    EXPECT_EQ(ReadRecordInt(result, 580), 1);
    EXPECT_EQ(ReadRecordInt(result, 584), 0);
    EXPECT_EQ(ReadRecordInt(result, 8), 3); // the table layer's part follows
}

} // namespace
} // namespace rules
