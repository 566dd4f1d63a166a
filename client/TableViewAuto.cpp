/*
 * Picks the automatic move for the own turn by raising cards in the card area and reporting
 * whether to play them or pass.
 */
#include "client/TableViewAuto.h"

namespace client {

bool IsPartnerPlay(bool bankerKnown, int ownChair, int banker, int chair) {
    return bankerKnown && ownChair != banker && chair != banker;
}

AutoTurn ChooseAutoTurn(CCardArea& area, bool freeLead, bool partnerPlay, const std::function<bool()>& canPlay) {
    const auto accepted = [&] { return canPlay ? canPlay() : area.IsLegalPlay(POS_BOTTOM, false); };
    if (freeLead) {
        area.SelectLeadCard(POS_BOTTOM);
        return AutoTurn::Play;
    }
    if (!partnerPlay) {
        CardList hint{};
        if (!area.SelectHint(hint))
            return AutoTurn::Pass;
        area.RaiseCards(POS_BOTTOM, hint);
        // The test reads the raised cards, so the hint must be raised first; when refused, it
        // stays raised.
        return accepted() ? AutoTurn::Play : AutoTurn::Pass;
    }
    // The user's own selection comes back when the hand cannot go out in one play.
    CardList chosen{};
    area.GetSelectedCards(POS_BOTTOM, chosen);
    area.ClearSelection(POS_BOTTOM, 1);
    if (accepted())
        return AutoTurn::Play;
    // The whole hand was raised for the test, so it is lowered before the saved selection is
    // raised again.
    area.ClearSelection(POS_BOTTOM, 0);
    area.RaiseListed(POS_BOTTOM, chosen);
    return AutoTurn::Pass;
}

} // namespace client
