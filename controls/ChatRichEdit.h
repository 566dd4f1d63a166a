#pragma once
// The chat log: a read-only rich-text view that appends lines written in the chat markup, gives every
// run its own size, colour, face, effects and link target, shows face pictures inline, remembers which
// runs are links and keeps the newest line in view.

#include "controls/ChatMarkup.h"

#include <QTextCharFormat>
#include <QTextEdit>

#include <string>
#include <string_view>
#include <unordered_map>

namespace controls {

class CChatRichEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxFontSize = 2000; // twips

    explicit CChatRichEdit(QWidget* parent = nullptr);

    // URLs in text appended from now on become links of their own text. Returns 0.
    int SetAutoUrlDetect(bool on);
    void SetMaxFontSize(int twips) { m_maxFontSize = twips; }
    int MaxFontSize() const { return m_maxFontSize; }
    // The folder of the face pictures, ending in '/'.
    void SetFaceFolder(std::string folder) { m_faceFolder = std::move(folder); }
    void SetLinksEnabled(bool on) { m_linksEnabled = on; }
    // The log's own font: the program's Chinese face, 12 pixels. Returns 0.
    int SetDefaultFont();

    // Appends marked-up (UTF-8) text at the end and scrolls to it.
    void AppendMarkup(std::string_view markup);
    void AppendMarkup(const QString& markup) { AppendMarkup(markup.toStdString()); }

    // The target stored for a link run's text, and its p flag; an empty text and `pFlag` untouched when
    // no link run had that text.
    std::string GetLinkTarget(std::string_view runText, int& pFlag) const;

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

    int m_maxFontSize = kDefaultMaxFontSize;
    std::string m_faceFolder;
    bool m_linksEnabled = true;
    bool m_autoUrlDetect = false;
    std::unordered_map<std::string, ChatRunFormat> m_linkMap;
};

} // namespace controls
