// Outside texts (a player's name from the lobby or the server, a server's message, a proxy host) reach the
// status dialog, the timed boxes and the popups' links; each must show its characters, never markup.

#include "framework/CommWaitDlg.h"
#include "framework/LookOnRequestDlg.h"
#include "framework/TimedMsgBox.h"

#include "resources/LookOnRequestDialog.h"
#include "resources/TimedMsgDialog.h"

#include "tests/support/TempDir.h"

#include "controls/HyperLink.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/PlainText.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

const QString kMarkup = QStringLiteral("<h1>系统</h1> <b>李四</b>&amp;");

// How the label looks beside a label of the same size, font and colours that shows the same text as
// plain characters.
bool ShowsItsCharacters(QLabel* label) {
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(label->font());
    plain.setPalette(label->palette());
    plain.setAlignment(label->alignment());
    plain.setWordWrap(label->wordWrap());
    plain.setIndent(label->indent());
    plain.setMargin(label->margin());
    plain.setContentsMargins(label->contentsMargins());
    plain.setText(label->text());
    plain.resize(label->size());
    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown == expected;
}

QLabel* LabelOf(QWidget* dialog, int id) {
    return qobject_cast<QLabel*>(platform::GetDlgItem(dialog, id));
}

} // namespace

TEST(PlainTexts, StatusDialogTimedBoxAndPopupNameShowMarkupAsWritten) {
    framework::CCommWaitDlg status("");
    status.ShowText(QStringLiteral("无法连接代理服务器【") + kMarkup + QStringLiteral("】"), 0);
    auto* statusText = status.findChild<QLabel*>();
    ASSERT_NE(statusText, nullptr);
    EXPECT_EQ(status.Text(), QStringLiteral("无法连接代理服务器【") + kMarkup + QStringLiteral("】"));
    EXPECT_TRUE(ShowsItsCharacters(statusText)) << "status text";

    framework::TimedMsgSettings settings;
    settings.text = kMarkup + QStringLiteral("\r\n离开了游戏");
    settings.seconds = 10;
    framework::CTimedMsgBox box(settings, nullptr);
    box.InitDialog();
    QLabel* boxText = LabelOf(&box, resources::IDC_TIMED_TEXT);
    ASSERT_NE(boxText, nullptr);
    EXPECT_EQ(boxText->text(), kMarkup + QStringLiteral("\n离开了游戏"));
    EXPECT_TRUE(ShowsItsCharacters(boxText)) << "timed box";

    testsupport::TempDir portraits;
    QPointer<framework::CLookOnRequestDlg> popup =
        new framework::CLookOnRequestDlg(platform::HWND{}, 42, kMarkup, portraits.Path(), 3);
    popup->SetSize(160, 80);
    ASSERT_TRUE(popup->Popup());
    auto* name = dynamic_cast<controls::CHyperLink*>(platform::GetDlgItem(popup, resources::IDC_LOOKON_NAME));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), kMarkup);
    EXPECT_TRUE(ShowsItsCharacters(name)) << "popup name";
    delete popup.data();
}

// A static of any dialog, and a link's tooltip, which Qt would otherwise read as markup.
TEST(PlainTexts, StaticsAndLinkTooltipsKeepEveryCharacter) {
    QWidget host;
    platform::BuildDialog(resources::kTimedMsgDialog, &host);
    QLabel* seconds = LabelOf(&host, resources::IDC_TIMED_SECONDS);
    ASSERT_NE(seconds, nullptr);
    seconds->setText(kMarkup);
    EXPECT_TRUE(ShowsItsCharacters(seconds));

    QWidget linkHost;
    controls::CHyperLink link(kMarkup, &linkHost);
    link.resize(300, 20);
    QTextDocument shown;
    shown.setHtml(link.toolTip());
    EXPECT_EQ(shown.toPlainText(), kMarkup);
    EXPECT_TRUE(ShowsItsCharacters(&link));

    for (const QString& text : {QStringLiteral("同意"), QStringLiteral("a < b"), QStringLiteral("<i>x</i>\n  y")}) {
        QTextDocument tip;
        const QString made = platform::PlainToolTip(text);
        if (Qt::mightBeRichText(made))
            tip.setHtml(made);
        else
            tip.setPlainText(made);
        EXPECT_EQ(tip.toPlainText(), text);
    }
}
