// The settings dialog: its switches follow the copy it is given, the swatch shows the banker colour, the
// chooser and "恢复默认" change only the colour, and OK gives back the whole record while Cancel gives back
// nothing.

#include "client/SettingsDlg.h"
#include "controls/QtColors.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/RecordingSkinLibrary.h"
#include "resources/SettingsDialog.h"

#include <QAbstractButton>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

using client::CSettingsDlg;
using client::GameSettings;
using namespace resources;

namespace {

// The cast gives null for an id that is missing or is not a button, and the callers use the result
// at once. So the id must belong to a button, and the dialog's controls must already be made.
QAbstractButton* Button(const CSettingsDlg& dialog, int id) {
    return qobject_cast<QAbstractButton*>(platform::GetDlgItem(&dialog, id));
}

bool Checked(const CSettingsDlg& dialog, int id) {
    return Button(dialog, id)->isChecked();
}

// Runs the dialog and lets `act` work on it once it is shown.
int RunDialog(CSettingsDlg& dialog, const std::function<void()>& act) {
    // The call is queued before DoModal, because DoModal does not return until the dialog ends.
    // `act` therefore runs inside the dialog's own event loop and has to close the dialog itself,
    // or the test would hang.
    QTimer::singleShot(0, &dialog, act);
    return dialog.DoModal();
}

QColor SwatchCentre(const CSettingsDlg& dialog) {
    QWidget* swatch = platform::GetDlgItem(&dialog, IDC_BANKER_COLOR);
    // grab() paints the widget into a picture, so the test sees the colour as drawn and not just
    // as stored. The centre pixel keeps clear of a border.
    const QImage picture = swatch->grab().toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

} // namespace

TEST(SettingsDialog, OpensWithTheCopysSwitchesAndTakesTheSwatchFromTheSkin) {
    platform::RecordingSkinLibrary skin;
    CSettingsDlg dialog(nullptr, &skin);
    // 0x00FF00 has its one full byte in the middle, so it is pure green whether red is kept in the
    // low or in the high byte.
    dialog.SetSettings(GameSettings{1, 0, 0x00FF00, 2, 1});
    dialog.InitDialog();
    EXPECT_TRUE(Checked(dialog, IDC_SILENCE));
    EXPECT_FALSE(Checked(dialog, IDC_SILENCE_FOR_PASS));
    EXPECT_TRUE(Checked(dialog, IDC_REJECT_LOOK_CARDS));
    EXPECT_TRUE(Button(dialog, IDC_DEFAULT_COLOR)->isEnabled()) << "not the default colour";
    // The swatch is a QWidget and a MessageReceiver at once. dynamic_cast crosses from the one
    // base to the other to get at the handle.
    auto* swatch = dynamic_cast<platform::MessageReceiver*>(platform::GetDlgItem(&dialog, IDC_BANKER_COLOR));
    ASSERT_NE(swatch, nullptr);
    // The comparison covers the whole list: the swatch loses its skin, and no other control is
    // taken from it.
    EXPECT_EQ(skin.Calls(),
              (std::vector<platform::RecordingSkinLibrary::Call>{{"RemoveWindowSkin", {}, swatch->GetSafeHwnd(), 0}}));

    dialog.show();
    EXPECT_EQ(SwatchCentre(dialog), QColor(0, 255, 0));
    // The picture is there to be looked at; no check depends on it.
    dialog.grab().save(QString(KMQT_BINARY_DIR) + "/settings_dialog.png");
}

TEST(SettingsDialog, TheColourComesFromTheChooserOrTheDefault) {
    enum class Press { Nothing, Swatch, Default };
    struct Case {
        const char* name;
        std::int32_t start;
        std::optional<controls::COLORREF> chosen; // nothing: the chooser was cancelled
        Press press;
        std::int32_t colour;
        bool defaultEnabled;
    };
    // A COLORREF keeps red in the low byte, so RGB(0, 0, 255) is 0xFF0000. In the third row the
    // default comes from the chooser and still turns the default button off: the button follows
    // the colour, however that was reached.
    const Case cases[] = {
        {"opens on the default", 16512, std::nullopt, Press::Nothing, 16512, false},
        {"picks blue", 16512, controls::RGB(0, 0, 255), Press::Swatch, 0xFF0000, true},
        {"picks exactly the default", 0xFF0000, 16512, Press::Swatch, 16512, false},
        {"cancelled chooser", 0xFF0000, std::nullopt, Press::Swatch, 0xFF0000, true},
        {"back to the default", 0xFF0000, std::nullopt, Press::Default, 16512, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingsDlg dialog;
        dialog.SetSettings(GameSettings{0, 0, c.start, 0, 0});
        std::vector<controls::COLORREF> offered;
        // This function stands in for the colour window and answers at once with the row's colour.
        // An empty answer is a cancelled chooser and must leave the colour alone.
        dialog.SetColorChooser([&](controls::COLORREF initial, QWidget* owner) {
            EXPECT_EQ(owner, &dialog);
            offered.push_back(initial);
            return c.chosen;
        });
        dialog.InitDialog();
        dialog.show();
        if (c.press == Press::Default)
            Button(dialog, IDC_DEFAULT_COLOR)->click();
        if (c.press == Press::Swatch)
            Button(dialog, IDC_BANKER_COLOR)->click();
        // The dialog is still open here, so GetSettings has to follow each press at once and not
        // wait for OK.
        EXPECT_EQ(dialog.GetSettings().bankerColor, c.colour);
        EXPECT_EQ(Button(dialog, IDC_DEFAULT_COLOR)->isEnabled(), c.defaultEnabled);
        EXPECT_EQ(SwatchCentre(dialog), controls::ToQColor(static_cast<controls::COLORREF>(c.colour)));
        // A press on the swatch makes exactly one offer, the starting colour: 0xFF0000 for the
        // cancelled chooser. Opening the dialog and pressing the default button ask nothing.
        const std::vector<controls::COLORREF> expectedOffers =
            c.press == Press::Swatch ? std::vector<controls::COLORREF>{static_cast<controls::COLORREF>(c.start)}
                                     : std::vector<controls::COLORREF>{};
        EXPECT_EQ(offered, expectedOffers) << "the chooser starts on the current colour";
    }
}

TEST(SettingsDialog, OkGivesBackTheWholeRecordAndCancelEndsWithoutIt) {
    CSettingsDlg ok;
    ok.SetSettings(GameSettings{1, 0, 16512, client::kSortByGroup, 0});
    ok.SetColorChooser([](controls::COLORREF, QWidget*) { return std::optional<controls::COLORREF>(0x123456); });
    const int okResult = RunDialog(ok, [&] {
        // Each click turns a switch over: silence from 1 to 0, the pass setting from 0 to 1 and
        // the refusal from 0 to 1. The colour goes from 16512 to 0x123456. OK must come last,
        // since it ends the dialog.
        Button(ok, IDC_SILENCE)->click();
        Button(ok, IDC_SILENCE_FOR_PASS)->click();
        Button(ok, IDC_REJECT_LOOK_CARDS)->click();
        Button(ok, IDC_BANKER_COLOR)->click();
        Button(ok, platform::IDOK)->click();
    });
    EXPECT_EQ(okResult, platform::IDOK);
    EXPECT_EQ(ok.GetSettings(), (GameSettings{0, 1, 0x123456, client::kSortByGroup, 1}))
        << "the sort order rides along";

    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "escape" : "cancel button");
        CSettingsDlg cancel;
        cancel.SetSettings(GameSettings{});
        const int result = RunDialog(cancel, [&] {
            // A switch is changed first, so that there is something to give up. The dialog's
            // result is what tells the caller not to take the record.
            Button(cancel, IDC_SILENCE)->click();
            // Qt answers the Escape key with QDialog::reject(), so calling it stands for the key.
            // Both ways out must end in the same result.
            if (byEscape)
                static_cast<QDialog&>(cancel).reject();
            else
                Button(cancel, platform::IDCANCEL)->click();
        });
        EXPECT_EQ(result, platform::IDCANCEL);
    }
}
