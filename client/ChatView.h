#pragma once
// The game's chat pane: the framework's chat pane on the game's form, with the game's face-button icon
// and the game's own lines (a bout's start with its base score, a player who has started, and a player
// letting an onlooker see his cards or not). CChatView2 is the blank pane the frame puts in its place when
// the chat pane can't be made.

#include "framework/GameChatView.h"
#include "framework/core/WireRecord.h"

#include <cstdint>

namespace client {

struct LookPermitRecord;

inline constexpr int kStartedColor = 8421504; // 0x808080, grey
inline constexpr int kLookCardsColor = 2906200; // 0x2C5858
inline constexpr int kBaseScoreColor = 255; // red

class CChatView : public framework::CGameChatView {
public:
    explicit CChatView(framework::CGameApp& app, QWidget* parent = nullptr);
    ~CChatView() override;

    void OnInitialUpdate() override;

    // The bout number and base score as the round information keeps them (the game-table record).
    virtual void ShowBoutLine();
    // A start record whose first word is the user id of the player who started.
    virtual void ShowPlayerStarted(framework::ConstBytes record);
    // The look-permit record: word 0 the answering player, word 4 the onlooker, word 5 the answer
    // (nonzero allows). A record too short for its words writes nothing.
    virtual void ShowLookCardsLine(framework::ConstBytes record);
    void ShowLookCardsLine(const LookPermitRecord& record);
};

class CChatView2 : public framework::CGameFormView {
public:
    explicit CChatView2(framework::CGameApp& app, QWidget* parent = nullptr);
    void OnDraw(QPainter& painter, const QRect& rect) override;
};

} // namespace client
