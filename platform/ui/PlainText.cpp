/*
 * Escapes a tooltip text only when Qt would take it for markup, as with "<b>x</b>".
 */
#include "platform/ui/PlainText.h"

#include <QTextDocument>

namespace platform {

QString PlainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace platform
