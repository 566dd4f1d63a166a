/*
 * Keeps each face's picture as a large and a small image at one shared index, which m_indexByFace
 * maps from the face id. LoadPortraits feeds the occupied chairs to LoadPortrait; a caller then
 * gets the index from GetPortraitIndex and the image from Large or Small. No method removes an
 * entry, so an index stays good once given.
 */
#include "framework/PortraitLists.h"

#include "controls/QtColors.h"
#include "platform/ui/Resources.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>

namespace framework {

namespace {

constexpr int kLarge = 32;
constexpr int kSmall = 16;

QImage WithMaskColourCut(QImage image) {
    // ARGB32 makes each pixel one QRgb, which the loop's pointer cast relies on, and has the alpha
    // channel the cut needs.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = controls::ToQColor(kPortraitMaskColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == mask)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

// A plain head and shoulders, for when the program's icon is not at hand (no GUI, or no such resource).
QImage DrawnDefaultPortrait() {
    QImage image(kLarge, kLarge, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawEllipse(QRectF(10, 4, 12, 12));
    painter.drawRoundedRect(QRectF(5, 18, 22, 12), 5, 5);
    return image;
}

QImage DefaultPortrait() {
    // QIcon::pixmap needs a QGuiApplication; the cast gives null for a plain QCoreApplication or
    // for none.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QIcon icon = platform::LoadIconResource(kDefaultPortraitIcon);
        if (!icon.isNull())
            return icon.pixmap(kLarge, kLarge).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    return DrawnDefaultPortrait();
}

} // namespace

void CPortraitLists::LoadPortrait(std::int32_t faceId, const std::string& portraitDir) {
    // A default portrait is recorded like a real picture, so a file missing at the first load
    // isn't tried again.
    if (m_indexByFace.contains(faceId))
        return;
    QImage picture(QString::fromStdString(portraitDir + std::to_string(faceId) + "_0.bmp"));
    // The mask colour goes before scaling, which would blend it into its neighbours.
    QImage large = picture.isNull() ? DefaultPortrait()
                                    : WithMaskColourCut(picture).scaled(kLarge, kLarge, Qt::IgnoreAspectRatio,
                                                                        Qt::SmoothTransformation);
    // The small image must be made before the large one is moved away.
    m_small.push_back(large.scaled(kSmall, kSmall, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_large.push_back(std::move(large));
    // Taken after the push: the third portrait gets 3 - 1 = 2.
    m_indexByFace[faceId] = static_cast<int>(m_large.size()) - 1;
}

void CPortraitLists::LoadPortraits(const CPlayerTables& tables, const std::string& portraitDir) {
    for (const PlayerInfo& player : tables.Chairs())
        if (!player.IsEmpty())
            LoadPortrait(player.faceId, portraitDir);
}

int CPortraitLists::GetPortraitIndex(std::int32_t faceId) const {
    const auto it = m_indexByFace.find(faceId);
    return it == m_indexByFace.end() ? -1 : it->second;
}

// The -1 of an unknown face fails the sign test before the cast could make it a huge index, so it
// gives a null image.
QImage CPortraitLists::Large(int index) const {
    return index >= 0 && index < Count() ? m_large[static_cast<std::size_t>(index)] : QImage();
}

QImage CPortraitLists::Small(int index) const {
    return index >= 0 && index < Count() ? m_small[static_cast<std::size_t>(index)] : QImage();
}

} // namespace framework
