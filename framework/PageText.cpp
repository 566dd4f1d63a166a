/*
 * Turns the raw bytes of a page into a QString. A charset label is looked for in the content type
 * and then in the first 2048 bytes of the body, and its lowercased form picks the decoder: the
 * code page 936 conversion, or Qt's decoder of that name. Without a label, or with one Qt doesn't
 * know, the bytes are read as UTF-8.
 */
#include "framework/PageText.h"

#include "platform/core/Cp936.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace framework {

namespace {

// Only the page's head can name its character set, so only its first bytes are searched.
constexpr qsizetype kHeadBytes = 2048;

QByteArray CharsetIn(const QByteArray& text) {
    static const QRegularExpression kCharset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9._:-]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Latin-1 gives every byte a character, so the pattern can run before the real encoding is
    // known.
    const QRegularExpressionMatch match = kCharset.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

bool IsCodePage936(const QByteArray& charset) {
    return charset == "gb2312" || charset == "gbk" || charset == "gb18030" || charset == "cp936" ||
           charset == "x-gbk" || charset == "windows-936";
}

} // namespace

QString DecodePageText(const QByteArray& body, const QByteArray& contentType) {
    QByteArray charset = CharsetIn(contentType);
    if (charset.isEmpty())
        charset = CharsetIn(body.left(kHeadBytes));
    if (IsCodePage936(charset))
        return QString::fromStdString(platform::Cp936ToUtf8(std::string_view(body.constData(), body.size())));
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

} // namespace framework
