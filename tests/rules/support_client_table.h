#pragma once
// The table the client builds for its checks, with the client's construction arguments, opened up so a
// test can put it in the bout and lead state it needs.

#include "rules/MainTable.h"

namespace rules::test {

class ClientTable : public CMainTable {
public:
    explicit ClientTable(int options = 9)
        : CMainTable(-1, -1, 1, 3, options, 0, 3, 54, 1, 13, 15, 59, 14, 17, MIN_RUN_TABLE, 20, 4, 2, 400, 0, 100) {}
    void SetBout(int bout) { m_boutNumber = bout; }
    // A last play that the next play must beat, as the server keeps it after a play.
    void SetPlayToBeat(const PlayList& play, int chair = 0) {
        PatternRecord record;
        RecordPlay(chair, play.data(), ClassifyPlay(kPlayListSize, play.data(), record));
        SetStateBits(STATE_MUST_BEAT);
    }
    void FreeLead() { ClearStateBits(STATE_MUST_BEAT); }
};

} // namespace rules::test
