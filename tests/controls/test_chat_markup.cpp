// The markup reader on its own: cutting, tag keys and their quirks, without any window.

#include "controls/ChatMarkup.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace controls {
namespace {

// The text before the first bracket is a piece of its own even when empty, so "<c=1>a" gives ""
// and "<c=1>a". No character is lost: the pieces joined together give the input again, and empty
// input gives one empty piece.
TEST(ChatMarkupCut, CutsInFrontOfEveryOpeningBracket) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"plain", {"plain"}},
        {"<c=1>a", {"", "<c=1>a"}},
        {"【第3局】基础分<c=255>5<>分\r\n", {"【第3局】基础分", "<c=255>5", "<>分\r\n"}},
        {"a<b<c>d", {"a", "<b", "<c>d"}},
        {"<<", {"", "<", "<"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (std::string_view piece : CutMarkup(c.text))
            got.emplace_back(piece);
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}

// A tag needs "<" as the first character and a ">" after it, and keeps both brackets. Otherwise
// the whole piece is text, so "x>y" stays as it is.
TEST(ChatMarkupCut, OnlyAPieceStartingWithATagHasOne) {
    MarkupPiece tagged = SplitPiece("<c=255>5");
    ASSERT_TRUE(tagged.tag);
    EXPECT_EQ(*tagged.tag, "<c=255>");
    EXPECT_EQ(tagged.text, "5");

    MarkupPiece open = SplitPiece("<b no close");
    EXPECT_FALSE(open.tag);
    EXPECT_EQ(open.text, "<b no close");

    MarkupPiece first = SplitPiece("x>y");
    EXPECT_FALSE(first.tag);
    EXPECT_EQ(first.text, "x>y");

    // "<>" is a tag with nothing behind it, which differs from having no tag: it switches to the
    // markup defaults.
    MarkupPiece bare = SplitPiece("<>");
    ASSERT_TRUE(bare.tag);
    EXPECT_TRUE(bare.text.empty());
}

// The height of 180 twips is 9 points. Links are enabled in this call, yet without an l= key the
// target stays empty.
TEST(ChatMarkupTag, EmptyTagGivesTheMarkupDefaults) {
    const MarkupTag tag = ParseMarkupTag("<>", 300, true);
    const CharFormat& cf = tag.format.charFormat;
    EXPECT_EQ(cf.heightTwips, 180);
    EXPECT_EQ(cf.color, 0u);
    EXPECT_EQ(cf.faceName, "宋体");
    EXPECT_EQ(cf.mask, 0xE8000027u);
    EXPECT_EQ(cf.effects, 0xBFFFFFD8u);
    EXPECT_EQ(cf.charset, 134);
    EXPECT_TRUE(tag.format.linkTarget.empty());
    EXPECT_EQ(tag.format.pFlag, 0);
    EXPECT_FALSE(tag.face);
}

// A size above the cap becomes the cap, not the default: 301 gives 300. A value that is no number
// reads as 0, while a missing or unusable key leaves the default of 180.
TEST(ChatMarkupTag, SizeIsCappedWithoutALowerBound) {
    struct Case {
        const char* tag;
        int max;
        int height;
    };
    const Case cases[] =
        {
            {"<c=255,e=b,s=300>", 300, 300},
            {"<c=255,e=b,s=301>", 300, 300},
            {"<s=-40>", 300, -40},
            {"<s=abc>", 300, 0},
            {"<s= +250>", 300, 250},
            {"<xs=100 s=240>", 300, 180}, // first s= stands after a letter: no later one is looked at
            {"<l=as=50,s=240>", 300, 180}, // the s= inside the link target is the first one
            {"<l=a s=50,s=240>", 300, 50}, // ...and counts when a blank stands before it
            {"<s=2500>", 3000, 2500},
        };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMarkupTag(c.tag, c.max, false).format.charFormat.heightTwips, c.height) << c.tag;
}

// In a COLORREF the lowest byte is red, so c=255 is pure red. The link target is kept even though
// links are off and the effects hold no "l".
TEST(ChatMarkupTag, ColourFaceLinkAndEffects) {
    const MarkupTag tag = ParseMarkupTag("<c=255,e=bui,f=黑体,l=http://x.test/a>", 300, false);
    const CharFormat& cf = tag.format.charFormat;
    EXPECT_EQ(cf.color, 255u);
    EXPECT_EQ(cf.faceName, "黑体");
    EXPECT_TRUE(cf.Has(CFE_BOLD));
    EXPECT_TRUE(cf.Has(CFE_UNDERLINE));
    EXPECT_TRUE(cf.Has(CFE_ITALIC));
    EXPECT_FALSE(cf.Has(CFE_LINK));
    EXPECT_EQ(tag.format.linkTarget, "http://x.test/a");

    // A link target ends at the first comma behind the key.
    EXPECT_EQ(ParseMarkupTag("<l=http://a.test/?x=1,y=2>", 300, true).format.linkTarget, "http://a.test/?x=1");
    // A colour out of range is passed on as it is.
    EXPECT_EQ(ParseMarkupTag("<c=-1>", 300, true).format.charFormat.color, 0xFFFFFFFFu);
    // Keys are lower case only.
    EXPECT_EQ(ParseMarkupTag("<C=255>", 300, true).format.charFormat.color, 0u);
}

// The third argument decides whether "l" sets the link effect; the "u" beside it works either way.
// A "p" among the effects sets pFlag to 1.
TEST(ChatMarkupTag, LinkEffectOnlyWhileLinksAreEnabled) {
    const MarkupTag off = ParseMarkupTag("<e=lu>", 300, false);
    EXPECT_TRUE(off.format.charFormat.Has(CFE_UNDERLINE));
    EXPECT_FALSE(off.format.charFormat.Has(CFE_LINK));
    const MarkupTag on = ParseMarkupTag("<e=lp>", 300, true);
    EXPECT_TRUE(on.format.charFormat.Has(CFE_LINK));
    EXPECT_EQ(on.format.pFlag, 1);
}

// At most three characters are read and reading stops at the first that is no digit: "1234" gives
// 123, and "7>" gives 7. Without a usable z= key the face is empty rather than 0, so the caller
// can tell the two apart.
TEST(ChatMarkupTag, FaceNumberReadsThreeCharacters) {
    struct Case {
        const char* tag;
        std::optional<int> face;
    };
    const Case cases[] = {
        {"<z=12>", 12},           {"<z=1234>", 123},  {"<z=7>", 7}, {"<s=100>", std::nullopt},
        {"<az=5>", std::nullopt}, {"<s=200,z=3>", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMarkupTag(c.tag, 300, false).face, c.face) << c.tag;
}

// Each of these characters takes two bytes in the code page but three in UTF-8. Of the 16 given,
// 32 code page bytes, 15 remain; they count 30 bytes towards the limit and 45 in the returned
// string.
TEST(ChatMarkupTag, FieldLimitsCountCodePageBytesAndCutWholeCharacters) {
    std::string longFace;
    for (int i = 0; i < 16; ++i)
        longFace += "宋";
    const MarkupTag tag = ParseMarkupTag("<f=" + longFace + ">", 300, false);
    EXPECT_EQ(tag.format.charFormat.faceName.size(), 15u * 3u); // 15 characters, 30 code page bytes

    const std::string target(300, 'a');
    EXPECT_EQ(ParseMarkupTag("<l=" + target + ">", 300, true).format.linkTarget.size(), 255u);
}

// Leading blanks and a sign are accepted, and reading ends at the first character that is no
// digit. Numbers beyond the range of int stop at its ends instead of wrapping round.
TEST(ChatMarkupNumbers, ReadsLikeAtoiWithinRange) {
    EXPECT_EQ(ReadDecimal(" \t-12x"), -12);
    EXPECT_EQ(ReadDecimal("abc"), 0);
    EXPECT_EQ(ReadDecimal(""), 0);
    EXPECT_EQ(ReadDecimal("99999999999"), INT_MAX);
    EXPECT_EQ(ReadDecimal("-99999999999"), INT_MIN);
}

} // namespace
} // namespace controls
