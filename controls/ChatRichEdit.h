#pragma once
// The chat log: a read-only rich-text view that appends lines written in the chat markup, gives every
// run its own size, colour, face, effects and link target, shows face pictures inline, remembers which
// runs are links and keeps the newest line in view. It holds the newest lines up to a number of
// characters and drops the oldest whole lines beyond it, their links with them, so that a long stay (or a
// server that floods the chat) cannot grow it without end.

#include "controls/ChatMarkup.h"

#include <QImage>
#include <QTextCharFormat>
#include <QTextEdit>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace controls {

class CChatRichEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxFontSize = 2000; // twips
    static constexpr int kDefaultMaxLogChars = 32000;

    explicit CChatRichEdit(QWidget* parent = nullptr);

    // URLs in text appended from now on become links of their own text. Returns 0.
    int SetAutoUrlDetect(bool on);
    void SetMaxFontSize(int twips) { m_maxFontSize = twips; }
    int MaxFontSize() const { return m_maxFontSize; }
    // The folder of the face pictures, ending in '/'.
    void SetFaceFolder(std::string folder) { m_faceFolder = std::move(folder); }
    void SetLinksEnabled(bool on) { m_linksEnabled = on; }
    // The most characters the log keeps (a face picture counts one); below 1, the default. The newest line
    // is kept whole even when it alone is longer.
    void SetMaxLogChars(int chars);
    int MaxLogChars() const { return m_maxLogChars; }
    // The log's own font: the program's Chinese face, 12 pixels. Returns 0.
    int SetDefaultFont();

    // Appends marked-up (UTF-8) text at the end and scrolls to it.
    void AppendMarkup(std::string_view markup);
    void AppendMarkup(const QString& markup) { AppendMarkup(markup.toStdString()); }
    // Empties the log, and forgets its links.
    void ClearLog();

    // The target stored for a link run's text, and its p flag; an empty text and `pFlag` untouched when
    // no link run had that text.
    std::string GetLinkTarget(std::string_view runText, int& pFlag) const;
    // How many link runs are remembered.
    std::size_t LinkCount() const { return m_linkMap.size(); }

    // What an untagged piece is shown in.
    QTextCharFormat DefaultRunFormat() const;
    static QTextCharFormat ToTextFormat(const CharFormat& format);

signals:
    // A click on a link run (or a detected URL): its text and the position of its first character.
    void linkClicked(const QString& text, int position);

protected:
    void AppendRun(std::string_view piece);
    MarkupTag ParseTag(std::string_view tag);
    // False when the picture is missing or can't be read; then nothing is inserted.
    bool InsertFace(int face);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void MarkUrls(int from, int to);
    void DropOldestLines();
    // The document keeps every character format it was ever given, even once no text uses it (each link
    // target and each colour is a format of its own); now and then the log is built afresh from its text
    // so that only the formats and face pictures in use stay.
    void CompactFormats();

    // A link run's format and the line its last character stands on, counted from the log's first line
    // ever: the entry goes when that line is dropped.
    struct LinkEntry {
        ChatRunFormat format;
        std::uint64_t line = 0;
    };

    int m_maxFontSize = kDefaultMaxFontSize;
    int m_maxLogChars = kDefaultMaxLogChars;
    // The number, counted that way, of the log's first line now.
    std::uint64_t m_firstLine = 0;
    std::string m_faceFolder;
    bool m_linksEnabled = true;
    bool m_autoUrlDetect = false;
    std::unordered_map<std::string, LinkEntry> m_linkMap;
    // The face pictures the log shows, to hand to the document again after it was built afresh.
    std::map<int, QImage> m_faces;
    // How many formats the log held when it was last built afresh.
    int m_formatsInUse = 0;
};

} // namespace controls
