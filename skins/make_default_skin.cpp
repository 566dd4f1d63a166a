// Draws the default skin's pictures and writes its skin.ini in code page 936. Run by the build:
//   make_default_skin <skin.ini in UTF-8> <output folder>

#include "platform/core/Cp936.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

// The skin's colours: a deep green table with pale jade highlights and a warm gold accent.
const QColor kFelt(22, 96, 58);
const QColor kFeltDark(12, 62, 36);
const QColor kJade(190, 226, 200);
const QColor kJadeLight(236, 246, 238);
const QColor kDeep(20, 86, 52);
const QColor kGold(232, 192, 92);
const QColor kGoldDark(150, 104, 28);

QFont TextFont(int pixelSize, bool bold) {
    QFont font;
    // Families are tried in order, and both contain the Chinese characters that the badges and the
    // wait picture need.
    font.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("SimSun")});
    // Sized in pixels, not points, so the text fits its fixed-size picture whatever the screen
    // resolution reported to Qt.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QImage Canvas(int w, int h, const QColor& fill) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the fill is needed even where a gradient later covers
    // everything.
    image.fill(fill);
    return image;
}

// The painter lives just as long as this call, so it has let go of the image before the caller
// returns or saves it. The callback also runs within the call, which makes capturing locals by
// reference sound.
void Draw(QImage& image, const std::function<void(QPainter&)>& paint) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
}

// A small generator of our own, so the felt looks the same on every build.
struct Noise {
    // Must not be 0: shifts and exclusive-ors would keep a zero state at zero for good.
    unsigned state = 0x2545F491u;
    int Next(int range) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The remainder is taken unsigned, so the result lies in 0 .. range-1; range must be
        // positive.
        return static_cast<int>(state % static_cast<unsigned>(range));
    }
};

QImage TableCloth() {
    constexpr int kSize = 128;
    QImage image = Canvas(kSize, kSize, kFelt);
    // Starts from the fixed state on each call, and the loops draw one number per pixel row by
    // row, so changing the loop order changes the picture.
    Noise noise;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Fine grain plus a faint diagonal weave; both wrap at the tile's edge so tiles join seamlessly.
            const int grain = noise.Next(9) - 4;
            // The tile side, 128, is a multiple of 4, so both diagonals carry on across the edge.
            // Adding kSize keeps the difference positive. At (1, 3) the sum is 4, giving -3; at
            // (5, 1) the sum is 6 but the difference is 132, giving 2. Where both fit, the darker
            // one wins.
            const int weave = ((x + y) % 4 == 0) ? -3 : ((x - y + kSize) % 4 == 0 ? 2 : 0);
            const int d = grain + weave;
            // d lies between -7 and 6. Green takes all of it, red and blue half, rounded toward
            // zero: -7 turns (22, 96, 58) into (19, 89, 55).
            image.setPixelColor(x, y,
                                QColor(qBound(0, kFelt.red() + d / 2, 255), qBound(0, kFelt.green() + d, 255),
                                       qBound(0, kFelt.blue() + d / 2, 255)));
        }
    }
    return image;
}

QImage CommDialogBackground() {
    QImage image = Canvas(330, 72, kJadeLight);
    Draw(image, [&image](QPainter& p) {
        QLinearGradient body(0, 0, 0, 72);
        body.setColorAt(0.0, QColor(246, 251, 247));
        body.setColorAt(0.55, QColor(224, 240, 229));
        body.setColorAt(1.0, QColor(196, 224, 205));
        // Painted from back to front: the body covers the canvas, and the rule, frame and
        // highlight go over it.
        p.fillRect(image.rect(), body);
        // A gold rule along the top and a jade frame give it the look of the table's own panels.
        QLinearGradient rule(0, 0, 330, 0);
        rule.setColorAt(0.0, kGoldDark);
        rule.setColorAt(0.5, kGold);
        rule.setColorAt(1.0, kGoldDark);
        p.fillRect(QRect(0, 0, 330, 3), rule);
        p.setPen(QPen(kDeep, 1));
        p.setBrush(Qt::NoBrush);
        // Half-pixel coordinates centre the 1-pixel pen on a pixel, so the frame stays sharp under
        // antialiasing. On whole coordinates each side would blur over two rows.
        p.drawRect(QRectF(0.5, 0.5, 329, 71));
        p.setPen(QPen(QColor(255, 255, 255, 170), 1));
        // Row 3 is the first one below the 3-pixel gold rule, and the ends stop just inside the
        // frame.
        p.drawLine(QPointF(1.5, 3.5), QPointF(328.5, 3.5));
    });
    return image;
}

QImage OperateBackground() {
    QImage image = Canvas(32, 50, kFelt);
    Draw(image, [](QPainter& p) {
        // The colour changes from top to bottom only, so copies set side by side join without a
        // seam.
        QLinearGradient g(0, 0, 0, 50);
        g.setColorAt(0.0, QColor(44, 128, 82));
        g.setColorAt(0.5, QColor(26, 102, 62));
        g.setColorAt(1.0, kFeltDark);
        p.fillRect(QRect(0, 0, 32, 50), g);
        // The first and last rows are painted over the gradient as a light and a dark edge.
        p.fillRect(QRect(0, 0, 32, 1), QColor(120, 186, 144));
        p.fillRect(QRect(0, 49, 32, 1), QColor(6, 36, 20));
    });
    return image;
}

QImage CornerRightTop() {
    QImage image = Canvas(16, 16, kFelt);
    Draw(image, [](QPainter& p) {
        QPainterPath arc;
        arc.moveTo(0, 0);
        arc.lineTo(16, 0);
        arc.lineTo(16, 16);
        // Curves from the bottom right back to the start, pulled toward the corner, so the gold is
        // a thin sliver along the top and right edges and the rest stays felt.
        arc.quadTo(14, 2, 0, 0);
        p.fillPath(arc, kGold);
    });
    return image;
}

// A splitter bar: lit on one side, shaded on the other.
QImage SplitterBar(bool vertical) {
    const int across = 6;
    const int along = 64;
    QImage image = vertical ? Canvas(across, along, kFelt) : Canvas(along, across, kFelt);
    Draw(image, [&](QPainter& p) {
        // The gradient runs across the 6-pixel side in both forms; along the 64-pixel side the
        // colour is constant, so the bar can be repeated or stretched that way.
        QLinearGradient g = vertical ? QLinearGradient(0, 0, across, 0) : QLinearGradient(0, 0, 0, across);
        g.setColorAt(0.0, QColor(118, 178, 138));
        g.setColorAt(0.35, QColor(54, 130, 86));
        g.setColorAt(1.0, kFeltDark);
        p.fillRect(image.rect(), g);
    });
    return image;
}

// A rounded badge with a text, on the table colour (BMP pictures carry no transparency).
QImage Badge(int w, int h, const QString& text, const QColor& top, const QColor& bottom, const QColor& ink,
             const QColor& ground, int pixelSize) {
    QImage image = Canvas(w, h, ground);
    Draw(image, [&](QPainter& p) {
        // Inset by one pixel so the 1.2-pixel outline is not cut off at the picture's edge.
        const QRectF box(1, 1, w - 2, h - 2);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0.0, top);
        g.setColorAt(1.0, bottom);
        p.setPen(QPen(kGoldDark, 1.2));
        p.setBrush(g);
        // The radius follows the height: a badge 34 high gets corners of 13.6. The highlight below
        // spans just the straight part between them.
        p.drawRoundedRect(box, h / 2.5, h / 2.5);
        p.setPen(QPen(QColor(255, 255, 255, 120), 1));
        p.drawLine(QPointF(h / 2.5, 2.5), QPointF(w - h / 2.5, 2.5));
        p.setFont(TextFont(pixelSize, true));
        p.setPen(QColor(0, 0, 0, 70));
        // The shadow goes first, one pixel right and down, so that the ink drawn next lies on top
        // of it.
        p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
        p.setPen(ink);
        p.drawText(box, Qt::AlignCenter, text);
    });
    return image;
}

QImage WaitPicture() {
    QImage image = Canvas(184, 34, Qt::transparent);
    Draw(image, [](QPainter& p) {
        const QRectF box(0.5, 0.5, 183, 33);
        p.setPen(QPen(QColor(232, 192, 92, 200), 1));
        // An alpha of 190 out of 255 lets about a quarter of the background show through, which
        // needs a format that keeps transparency.
        p.setBrush(QColor(8, 40, 22, 190));
        p.drawRoundedRect(box, 16, 16);
        p.setFont(TextFont(15, true));
        p.setPen(kJadeLight);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("等待其他玩家..."));
    });
    return image;
}

// Icons: a jade disc with a symbol, at the sizes a 24-pixel button shows.
QImage IconBase(int size) {
    QImage image = Canvas(size, size, Qt::transparent);
    Draw(image, [size](QPainter& p) {
        // The centre lies up and to the left, so the disc looks lit from there: for size 20 it is
        // (7, 6) with a radius of 15.
        QRadialGradient g(size * 0.35, size * 0.3, size * 0.75);
        g.setColorAt(0.0, QColor(250, 252, 250));
        g.setColorAt(1.0, QColor(168, 210, 182));
        p.setPen(QPen(kDeep, size / 16.0));
        p.setBrush(g);
        // The inset leaves room for the outline. At size 20 the disc runs from 1.2 to 18.8 and the
        // pen is 1.25 wide, so the ink stays between about 0.6 and 19.4.
        p.drawEllipse(QRectF(size * 0.06, size * 0.06, size * 0.88, size * 0.88));
    });
    return image;
}

QImage ArrowIcon(bool left) {
    QImage image = IconBase(20);
    Draw(image, [left](QPainter& p) {
        QPainterPath arrow;
        // Mirrors the arrow about x = 10 while the heights stay the same: the tip is at 15.5 for
        // the right arrow and at 4.5 for the left.
        const double s = left ? -1 : 1;
        const double cx = 10;
        // The outline starts at the tip, goes round the head and shaft, and is closed back to the
        // tip.
        arrow.moveTo(cx + s * 5.5, 10);
        arrow.lineTo(cx - s * 1, 4.5);
        arrow.lineTo(cx - s * 1, 7.8);
        arrow.lineTo(cx - s * 5.5, 7.8);
        arrow.lineTo(cx - s * 5.5, 12.2);
        arrow.lineTo(cx - s * 1, 12.2);
        arrow.lineTo(cx - s * 1, 15.5);
        arrow.closeSubpath();
        p.fillPath(arrow, kDeep);
    });
    return image;
}

QImage TextIcon(const QString& text, const QColor& ink, int pixelSize) {
    QImage image = IconBase(20);
    Draw(image, [&](QPainter& p) {
        p.setFont(TextFont(pixelSize, true));
        p.setPen(ink);
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, text);
    });
    return image;
}

QImage SuitsIcon() {
    QImage image = IconBase(20);
    Draw(image, [](QPainter& p) {
        p.setFont(TextFont(8, true));
        const QString suits[] = {QStringLiteral("♠"), QStringLiteral("♥"), QStringLiteral("♣"), QStringLiteral("♦")};
        const QColor inks[] = {Qt::black, QColor(200, 30, 40), Qt::black, QColor(200, 30, 40)};
        // Four 7-pixel cells that meet at the icon's centre, (10, 10). The three arrays share one
        // index, so their orders must match.
        const QRectF cells[] = {{3, 3, 7, 7}, {10, 3, 7, 7}, {3, 10, 7, 7}, {10, 10, 7, 7}};
        for (int i = 0; i < 4; ++i) {
            p.setPen(inks[i]);
            p.drawText(cells[i], Qt::AlignCenter, suits[i]);
        }
    });
    return image;
}

QImage BombIcon() {
    QImage image = IconBase(20);
    Draw(image, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 34));
        p.drawEllipse(QRectF(4.5, 7, 10, 10));
        p.setPen(QPen(kGoldDark, 1.4));
        p.drawLine(QPointF(12.5, 8), QPointF(14.5, 5));
        // The fuse needed a pen; without this reset the spark would get a gold outline. It is
        // drawn last so that it covers the fuse's end.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 120, 30));
        p.drawEllipse(QRectF(13.5, 2.5, 3.5, 3.5));
    });
    return image;
}

QImage SkinIcon() {
    QImage image = Canvas(32, 32, Qt::transparent);
    // A rounded square on its own 32-pixel canvas, since the disc of IconBase is not wanted behind
    // this symbol.
    Draw(image, [](QPainter& p) {
        QLinearGradient g(0, 0, 0, 32);
        g.setColorAt(0.0, QColor(54, 140, 92));
        g.setColorAt(1.0, kFeltDark);
        p.setPen(QPen(kGold, 1.5));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
        p.setFont(TextFont(20, true));
        p.setPen(kJadeLight);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("♠"));
    });
    return image;
}

bool Save(const QImage& image, const QString& folder, const char* name, const char* format) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    // BMP pictures carry no alpha channel; everything else keeps it.
    const QImage out = qstrcmp(format, "BMP") == 0 ? image.convertToFormat(QImage::Format_RGB32) : image;
    // The format is given outright, so the file name's extension does not decide it. The icons
    // need Qt's ICO image plugin at run time; without it their save fails.
    if (!out.save(path, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool WriteSkinIni(const QString& source, const QString& folder) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(source));
        return false;
    }
    const QByteArray utf8 = in.readAll();
    const std::string cp936 = platform::Utf8ToCp936(std::string_view(utf8.constData(), utf8.size()));
    // The output name is fixed, whatever the source file is called. The folder must exist already,
    // because QFile does not create it.
    QFile out(folder + QStringLiteral("/skin.ini"));
    // Opened without text mode, so line endings go out just as the source has them. A short write
    // counts as a failure, like a failed open.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(cp936.data(), static_cast<qint64>(cp936.size())) == static_cast<qint64>(cp936.size());
}

} // namespace

// Exit code 2 means wrong arguments, 1 that at least one file failed, and 0 that everything was
// written, so a build step can stop on failure.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <skin.ini> <output folder>\n", argv[0]);
        return 2;
    }
    // Has to be set before the application object, which picks its platform while it is
    // constructed. Offscreen lets the tool run on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawing text needs a living QGuiApplication, so it is created before the first picture.
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);

    bool ok = WriteSkinIni(QString::fromLocal8Bit(argv[1]), folder);
    // The call stands left of `&& ok`, so it runs even after an earlier failure. The other way
    // round, the first failure would skip the remaining pictures and their error messages.
    ok = Save(TableCloth(), folder, "TableCloth.bmp", "BMP") && ok;
    ok = Save(CommDialogBackground(), folder, "CommDlgBK.bmp", "BMP") && ok;
    ok = Save(OperateBackground(), folder, "OperateBK.bmp", "BMP") && ok;
    ok = Save(CornerRightTop(), folder, "CornerRightTop.bmp", "BMP") && ok;
    ok = Save(SplitterBar(true), folder, "SplitterVerBK.bmp", "BMP") && ok;
    ok = Save(SplitterBar(false), folder, "SplitterHorBK.bmp", "BMP") && ok;
    // The ground colour is the felt, which fills the corners outside the rounded shape where a BMP
    // cannot be transparent.
    ok = Save(Badge(81, 34, QStringLiteral("准 备"), QColor(255, 226, 130), QColor(214, 160, 48), QColor(92, 52, 6),
                    kFelt, 16),
              folder, "ready.BMP", "BMP") &&
         ok;
    // Eleven characters at 14 pixels take about 154 pixels, which fits well inside the 260-pixel
    // box.
    ok = Save(Badge(262, 29, QStringLiteral("没有五张以上的同花色牌"), QColor(250, 252, 250), QColor(200, 228, 208),
                    kDeep, kFelt, 14),
              folder, "noselected.bmp", "BMP") &&
         ok;
    ok = Save(WaitPicture(), folder, "wait.png", "PNG") && ok;
    ok = Save(ArrowIcon(true), folder, "arrow_left.ico", "ICO") && ok;
    ok = Save(ArrowIcon(false), folder, "arrow_right.ico", "ICO") && ok;
    ok = Save(TextIcon(QStringLiteral("#"), kDeep, 12), folder, "count.ico", "ICO") && ok;
    ok = Save(SuitsIcon(), folder, "color.ico", "ICO") && ok;
    ok = Save(TextIcon(QStringLiteral("1"), kDeep, 12), folder, "Count1.ico", "ICO") && ok;
    ok = Save(TextIcon(QStringLiteral("2"), kDeep, 12), folder, "Count2.ico", "ICO") && ok;
    ok = Save(TextIcon(QStringLiteral("3"), kDeep, 12), folder, "Count3.ico", "ICO") && ok;
    ok = Save(BombIcon(), folder, "bomb.ico", "ICO") && ok;
    ok = Save(SkinIcon(), folder, "skin.ico", "ICO") && ok;
    // One failed file is enough for a failing exit code, though the files that succeeded stay in
    // the folder.
    return ok ? 0 : 1;
}
