#pragma once
// The text of a fetched page. The character set is the one the server names, else the one the page names
// in its head, else UTF-8; the platform's pages are often in code page 936 under one of its names.

#include <QByteArray>
#include <QString>

namespace framework {

QString DecodePageText(const QByteArray& body, const QByteArray& contentType);

} // namespace framework
