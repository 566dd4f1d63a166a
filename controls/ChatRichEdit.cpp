/*
 * Turns chat markup into formatted text at the end of the widget's document. AppendMarkup cuts the
 * markup into pieces and AppendRun inserts each one; then old lines are dropped, unused formats
 * are cleared out and the view scrolls down, in that order. A link lives in two places: its anchor
 * in the document carries the run's own text, and m_linkMap leads from that text to the stored
 * target and line. A line's number is m_firstLine plus its block number, so code that removes
 * blocks must advance m_firstLine, and code that rebuilds the document must keep the block count.
 */
#include "controls/ChatRichEdit.h"
#include "controls/QtColors.h"
#include "platform/core/FontNames.h"

#include "net/PathUtil.h"

#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

namespace controls {

namespace {

// Rich text ends a paragraph at "\r" and at "\r\n" alike.
QString RunText(std::string_view text) {
    QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The pair has to go first: "a\r\nb" becomes "a\nb", while replacing the lone "\r" first would
    // leave two line breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// Twips to points; a height of 0 or less is drawn as small as it gets.
double PointSize(std::int32_t twips) {
    // Twenty twips make a point, so 180 gives 9.0. The fallback of 0.05 is one twip, which keeps
    // the size above zero.
    return twips > 0 ? twips / 20.0 : 0.05;
}

} // namespace

CChatRichEdit::CChatRichEdit(QWidget* parent) : QTextEdit(parent) {
    // With undo on, the document would hold on to the text that DropOldestLines removes, and the
    // character limit would not bound its memory.
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    // Without tracking, moves arrive only while a button is down, and mouseMoveEvent could not
    // show the hand over a link.
    viewport()->setMouseTracking(true);
}

int CChatRichEdit::SetAutoUrlDetect(bool on) {
    m_autoUrlDetect = on;
    return 0;
}

int CChatRichEdit::SetDefaultFont() {
    QFont font(QString::fromStdString(platform::MapFontFamily(kMarkupDefaultFace)));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    setFont(font);
    // DefaultRunFormat reads the document's font, so untagged text follows what is set here. Text
    // already in the log has its own explicit formats and keeps them.
    document()->setDefaultFont(font);
    return 0;
}

QTextCharFormat CChatRichEdit::DefaultRunFormat() const {
    QTextCharFormat format;
    const QFont font = document()->defaultFont();
    format.setFontFamilies({font.family()});
    // pixelSize() is -1 for a font that was set in points. Pixels are converted at 96 to the inch,
    // so the 12 pixels of SetDefaultFont become 9 points.
    if (font.pixelSize() > 0)
        format.setFontPointSize(font.pixelSize() * 72.0 / 96.0);
    else
        format.setFontPointSize(font.pointSizeF());
    format.setForeground(palette().color(QPalette::Text));
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setAnchor(false);
    return format;
}

// CFE_LINK is not looked at here: AppendRun makes the anchor, because its href is the run's text,
// which this function doesn't have.
QTextCharFormat CChatRichEdit::ToTextFormat(const CharFormat& cf) {
    QTextCharFormat format;
    format.setFontFamilies({QString::fromStdString(platform::MapFontFamily(cf.faceName))});
    format.setFontPointSize(PointSize(cf.heightTwips));
    // Colours beyond the 24 colour bits are taken for their colour bits.
    format.setForeground(ToQColor(cf.color & 0xFFFFFF));
    format.setFontWeight(cf.Has(CFE_BOLD) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(cf.Has(CFE_ITALIC));
    format.setFontUnderline(cf.Has(CFE_UNDERLINE));
    return format;
}

void CChatRichEdit::SetMaxLogChars(int chars) {
    m_maxLogChars = chars > 0 ? chars : kDefaultMaxLogChars;
    // A lower limit takes effect at once, not at the next append.
    DropOldestLines();
}

void CChatRichEdit::AppendMarkup(std::string_view markup) {
    for (std::string_view piece : CutMarkup(markup))
        AppendRun(piece);
    // Dropping comes before compacting, so that the formats of dropped lines are not carried into
    // the rebuilt document. Scrolling comes last because both steps can change the document's
    // height.
    DropOldestLines();
    CompactFormats();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void CChatRichEdit::ClearLog() {
    // Line numbers are never reused: the count moves past all the blocks being cleared, and the
    // next line gets a higher number than any line before it.
    m_firstLine += static_cast<std::uint64_t>(document()->blockCount());
    clear();
    m_linkMap.clear();
    m_faces.clear();
    m_formatsInUse = 0;
}

// Removes whole blocks from the top until the document fits m_maxLogChars or only the protected
// newest line is left. With a limit of 100 and blocks of 40, 50 and 30 characters, the excess is
// 20; dropping the first block makes it -20 and the loop stops with 80 characters left.
void CChatRichEdit::DropOldestLines() {
    QTextDocument* doc = document();
    int excess = doc->characterCount() - m_maxLogChars;
    if (excess <= 0)
        return;
    // The line being written (after a line break, an empty one) and the newest whole line stay.
    QTextBlock newest = doc->lastBlock();
    // A block's length counts its separator, so 1 means an empty line. In that case the line
    // before it is the newest one with text, and it is protected as well.
    if (newest.length() <= 1 && newest.previous().isValid())
        newest = newest.previous();
    QTextBlock keep = doc->begin();
    int dropped = 0;
    while (excess > 0 && keep != newest) {
        excess -= keep.length();
        keep = keep.next();
        ++dropped;
    }
    if (dropped == 0)
        return;
    QTextCursor cursor(doc);
    cursor.setPosition(0);
    // The selection ends where the first kept block starts, so it takes in the separator of the
    // last dropped one. Exactly `dropped` blocks vanish, which is what m_firstLine is advanced by
    // below.
    cursor.setPosition(keep.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_firstLine += static_cast<std::uint64_t>(dropped);
    std::erase_if(m_linkMap, [this](const auto& entry) { return entry.second.line < m_firstLine; });
}

void CChatRichEdit::CompactFormats() {
    // Spare room, so that a log of few formats is not built afresh for every new one.
    constexpr int kSpareFormats = 256;
    QTextDocument* doc = document();
    // The threshold grows with the formats in use: after a rebuild that left 100, the next one
    // comes when there are more than 456. An empty or new log starts from 0 and is rebuilt beyond
    // 256.
    if (doc->allFormats().size() <= 2 * m_formatsInUse + kSpareFormats)
        return;
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    // The fragment is a copy of the content and has to be taken before clear(), which throws away
    // the text, the formats and the picture resources together.
    const QTextDocumentFragment kept = all.selection();
    const int blocks = doc->blockCount();
    doc->clear();
    QTextCursor(doc).insertFragment(kept);
    // The lines' numbering, which the links are kept by, must not move.
    Q_ASSERT(doc->blockCount() == blocks);
    (void)blocks;
    // Collects the faces still present in the text. Clearing removed their resources, so each is
    // registered again under its name; faces whose lines were all dropped are not copied and are
    // released when m_faces is replaced.
    std::map<int, QImage> shown;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            // InsertFace names its pictures "face:" and the number, so "face:12" gives 12 here.
            // The two must change together.
            const int face = name.mid(name.indexOf(':') + 1).toInt();
            if (const auto found = m_faces.find(face); found != m_faces.end()) {
                doc->addResource(QTextDocument::ImageResource, QUrl(name), found->second);
                shown.insert(*found);
            }
        }
    }
    m_faces = std::move(shown);
    m_formatsInUse = static_cast<int>(doc->allFormats().size());
}

// Parsing has a side effect: a face named by the tag is inserted at the end of the document right
// away, and so stands before the text of its piece.
MarkupTag CChatRichEdit::ParseTag(std::string_view tag) {
    MarkupTag parsed = ParseMarkupTag(tag, m_maxFontSize, m_linksEnabled);
    if (parsed.face)
        InsertFace(*parsed.face);
    return parsed;
}

void CChatRichEdit::AppendRun(std::string_view piece) {
    if (piece.empty())
        return;
    const MarkupPiece split = SplitPiece(piece);
    // Each piece starts from the default format or from its own tag; no formatting is carried over
    // from the piece before.
    QTextCharFormat format = DefaultRunFormat();
    bool link = false;
    ChatRunFormat linkFormat;
    if (split.tag) {
        const MarkupTag tag = ParseTag(*split.tag);
        format = ToTextFormat(tag.format.charFormat);
        link = tag.format.charFormat.Has(CFE_LINK);
        linkFormat = tag.format;
    }
    // A piece may be a tag alone. Its face, if it has one, is already in the document by now.
    if (split.text.empty())
        return;
    if (link) {
        format.setAnchor(true);
        // The href is the run's raw text, not its target, and it is also the key in m_linkMap.
        // That is how the text sent with linkClicked can be passed to GetLinkTarget.
        format.setAnchorHref(QString::fromUtf8(split.text.data(), static_cast<qsizetype>(split.text.size())));
    }
    // The end is looked up only after the tag was handled, so that `start` lies behind a face
    // picture just inserted.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const int start = cursor.position();
    cursor.insertText(RunText(split.text), format);
    if (link) {
        // The last inserted character decides the line, not the cursor: after "abc\n" put in at 10
        // the cursor is at 14, on the next line, but 13 is still on the line of "abc". The maximum
        // keeps it from falling before the run.
        const int last = std::max(start, cursor.position() - 1);
        const auto line = m_firstLine + static_cast<std::uint64_t>(document()->findBlock(last).blockNumber());
        // Runs with equal text share one entry. The newest replaces the format and the line, so
        // the entry outlives the dropping of an older line with the same text.
        m_linkMap.insert_or_assign(std::string(split.text), LinkEntry{linkFormat, line});
    }
    if (m_autoUrlDetect)
        MarkUrls(start, cursor.position());
}

void CChatRichEdit::MarkUrls(int from, int to) {
    static const QRegularExpression url(QStringLiteral(R"((?:https?://|www\.)[^\s<>"]+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // The selected text has one UTF-16 unit per document position, so match offsets can be added
    // to `from`: with `from` at 40, a match from 6 to 20 covers positions 46 to 60.
    const QString text = cursor.selectedText();
    for (auto it = url.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QTextCursor link(document());
        link.setPosition(from + static_cast<int>(match.capturedStart()));
        link.setPosition(from + static_cast<int>(match.capturedEnd()), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(match.captured());
        // Merging changes the anchor properties alone; the run's size, colour and face stay. A
        // detected URL gets no entry in m_linkMap.
        link.mergeCharFormat(format);
    }
}

bool CChatRichEdit::InsertFace(int face) {
    const std::string path = m_faceFolder + std::to_string(face) + ".bmp";
    if (!net::PathExists(path, false))
        return false;
    const QImage picture(QString::fromStdString(path));
    // A picture that can't be read is left out; the line goes on without it.
    if (picture.isNull())
        return false;
    const QUrl name(QStringLiteral("face:%1").arg(face));
    document()->addResource(QTextDocument::ImageResource, name, picture);
    // The document's resources are lost whenever CompactFormats clears it, so a second reference
    // to the picture is kept here to restore it from.
    m_faces.insert_or_assign(face, picture);
    QTextImageFormat image;
    image.setName(name.toString());
    image.setWidth(picture.width());
    image.setHeight(picture.height());
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertImage(image);
    return true;
}

std::string CChatRichEdit::GetLinkTarget(std::string_view runText, int& pFlag) const {
    const auto it = m_linkMap.find(std::string(runText));
    if (it == m_linkMap.end())
        return {};
    pFlag = it->second.format.pFlag;
    return it->second.format.linkTarget;
}

void CChatRichEdit::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Other buttons, and clicks beside a link, go to the base class. A left click on a link does
    // not reach it, so it starts no selection.
    const QString anchor = event->button() == Qt::LeftButton ? anchorAt(at) : QString();
    if (anchor.isEmpty()) {
        QTextEdit::mousePressEvent(event);
        return;
    }
    // The link's first character: walk back over the run that carries the same link.
    QTextCursor cursor = cursorForPosition(at);
    const QTextBlock block = cursor.block();
    int first = cursor.position();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // cursorForPosition returns the nearest gap between characters, so a click on the right
        // half of a link's last character lands just behind the fragment. The second test still
        // finds it, and comparing the href rules out a neighbour that touches the same position.
        if (fragment.contains(cursor.position()) || fragment.position() + fragment.length() == cursor.position()) {
            if (fragment.charFormat().anchorHref() == anchor) {
                first = fragment.position();
                break;
            }
        }
    }
    emit linkClicked(anchor, first);
    event->accept();
}

void CChatRichEdit::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    viewport()->setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

} // namespace controls
