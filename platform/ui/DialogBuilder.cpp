#include "platform/ui/DialogBuilder.h"

#include "platform/core/FontNames.h"
#include <QCheckBox>
#include <QComboBox>

#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kControlIdProperty = "kmqtControlId";

// Resource texts break lines with "\r\n"; labels show "&" mnemonics as Windows statics do not draw them.
QString ItemText(const DialogItem& item, bool keepMnemonic) {
    QString text = QString::fromUtf8(item.text);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!keepMnemonic) {
        QString plain;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            plain += text[i];
        }
        text = plain;
    }
    return text;
}

Qt::Alignment StaticAlignment(std::uint32_t style) {
    if ((style & 0x3) == SS_CENTER)
        return Qt::AlignHCenter | Qt::AlignTop;
    if ((style & 0x3) == SS_RIGHT)
        return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

QWidget* DefaultControl(const DialogItem& item, QWidget* parent) {
    switch (item.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(ItemText(item, true), parent);
        button->setFlat((item.style & BS_FLAT) != 0);
        button->setDefault(item.kind == ControlKind::DefPushButton);
        return button;
    }
    case ControlKind::Static: {
        auto* label = new QLabel(parent);
        // Statics show what they are given as it stands, as Windows statics do: texts from the lobby and
        // the server (player names, hosts, messages) land here, and none of them may become markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(ItemText(item, false));
        label->setAlignment(StaticAlignment(item.style));
        label->setWordWrap(true);
        return label;
    }
    case ControlKind::Picture: {
        auto* picture = new QLabel(parent);
        picture->setTextFormat(Qt::PlainText);
        return picture;
    }
    case ControlKind::Edit:
        if (item.style & ES_MULTILINE) {
            auto* edit = new QPlainTextEdit(ItemText(item, true), parent);
            edit->setReadOnly((item.style & ES_READONLY) != 0);
            return edit;
        } else {
            auto* edit = new QLineEdit(ItemText(item, true), parent);
            edit->setReadOnly((item.style & ES_READONLY) != 0);
            return edit;
        }
    case ControlKind::RichEdit: {
        auto* edit = new QTextEdit(parent);
        edit->setReadOnly((item.style & ES_READONLY) != 0);
        return edit;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(ItemText(item, true), parent);
    case ControlKind::RadioButton:
        return new QRadioButton(ItemText(item, true), parent);
    case ControlKind::GroupBox:
        return new QGroupBox(ItemText(item, true), parent);
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable((item.style & 0x3) == CBS_DROPDOWN);
        return combo;
    }
    case ControlKind::ListBox:
        return new QListWidget(parent);
    case ControlKind::ListView: {
        auto* list = new QTreeWidget(parent);
        list->setRootIsDecorated(false);
        return list;
    }
    case ControlKind::TabControl:
        return new QTabBar(parent);
    case ControlKind::Custom:
        return new QWidget(parent);
    }
    return new QWidget(parent);
}

void ApplyWindowKind(const DialogTemplate& dialog, QWidget* host, const DialogUnits& units) {
    Qt::WindowFlags flags = (dialog.exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Dialog;
    if ((dialog.style & WS_CAPTION) == WS_CAPTION) {
        flags |= Qt::WindowTitleHint;
        if (dialog.style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    if ((dialog.style & DS_SYSMODAL) || (dialog.exStyle & WS_EX_TOPMOST))
        flags |= Qt::WindowStaysOnTopHint;
    // A disabled dialog takes no input, but unlike a disabled widget it keeps its normal look.
    if (dialog.style & WS_DISABLED)
        flags |= Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    host->setWindowFlags(flags);
    host->setWindowTitle(QString::fromUtf8(dialog.caption));
    if (dialog.style & DS_CENTER) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            host->move(screen->availableGeometry().center() - QPoint(host->width() / 2, host->height() / 2));
    } else if (!host->parentWidget()) {
        host->move(units.X(dialog.x), units.Y(dialog.y));
    }
    // An owned dialog not told to centre stays where Qt puts it: over its owner, as the owner's position
    // is where such a dialog's coordinates start.
}

} // namespace

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return 0;
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QFont DialogFont(const DialogTemplate& dialog) {
    QFont font;
    // The templates name Windows Chinese faces; the one font mapping of the program picks what we draw with.
    font.setFamilies({QString::fromStdString(MapFontFamily(dialog.fontFace))});
    font.setPointSize(dialog.fontPointSize > 0 ? dialog.fontPointSize : 9);
    return font;
}

DialogUnits DialogUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits{(width / 26 + 1) / 2, metrics.height()};
}

DialogUnits BuildDialog(const DialogTemplate& dialog, QWidget* host, const ControlFactory& factory) {
    const QFont font = DialogFont(dialog);
    host->setFont(font);
    const DialogUnits units = DialogUnitsOf(font);
    host->resize(units.X(dialog.cx), units.Y(dialog.cy));
    // An owned dialog is a window of its own too: its caption and kind come from the template as well.
    if (host->isWindow())
        ApplyWindowKind(dialog, host, units);

    for (const DialogItem& item : dialog.items) {
        QWidget* control = factory ? factory(item, host) : nullptr;
        if (!control)
            control = DefaultControl(item, host);
        if (control->parentWidget() != host)
            control->setParent(host);
        SetDlgCtrlID(control, item.id);
        QRect rect = units.ToPixels(item.x, item.y, item.cx, item.cy);
        // A combo box's height in a template includes its drop-down list; the box itself is one line.
        if (item.kind == ControlKind::ComboBox)
            rect.setHeight(std::min(rect.height(), control->sizeHint().height()));
        control->setGeometry(rect);
        control->setEnabled((item.style & WS_DISABLED) == 0);
        control->setVisible((item.style & WS_VISIBLE) != 0);
        // Group boxes are frames drawn behind the controls they surround.
        if (item.kind == ControlKind::GroupBox)
            control->lower();
    }
    return units;
}

QWidget* GetDlgItem(const QWidget* host, int id) {
    if (!host || id == IDC_STATIC)
        return nullptr;
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant value = child->property(kControlIdProperty);
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}

void SetDlgCtrlID(QWidget* control, int id) {
    if (control)
        control->setProperty(kControlIdProperty, id);
}

int GetDlgCtrlID(const QWidget* control) {
    const QVariant value = control ? control->property(kControlIdProperty) : QVariant();
    return value.isValid() ? value.toInt() : 0;
}

} // namespace platform
