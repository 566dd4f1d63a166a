// The face picker: which files of the face folder become faces, the grid and its size, the tooltips of
// face.ini, a chosen face reaching the chat pane, and where the pane opens the picker.

#include "support_chat.h"
#include "tests/support/OnScreen.h"

#include "framework/FacePicker.h"

#include "controls/IconButton.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp936.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"
#include "tests/support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

using namespace framework;

namespace {

// The tests write small pictures into a temporary folder, build a picker on it and check the faces
// it offers, their grid and what a click sends. A button's index follows the file names sorted as
// text, while its control id is the face number, so the two must not be mixed up. A click goes
// from the button to the owner window as a message; in the last test the owner is a real chat
// pane, which sends the face as chat text.
void WriteFace(const testsupport::TempDir& dir, const std::string& name, QColor colour = QColor(250, 200, 0)) {
    QImage picture(20, 20, QImage::Format_RGB32);
    // A white margin of three pixels around a coloured square gives the transparency checks one
    // pixel of each kind: (0, 0) is white and (10, 10) is coloured.
    picture.fill(Qt::white);
    for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 17; ++x)
            picture.setPixelColor(x, y, colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.File(name)), "BMP"));
}

// Records the faces it is told of.
class Owner : public platform::MessageReceiver {
public:
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM,
                                platform::MessageBlockPtr) override {
        // The face number arrives in the first parameter.
        if (message == WM_GAME_FACE_CHOSEN)
            chosen.push_back(static_cast<int>(wParam));
        return 0;
    }
    std::vector<int> chosen;
};

TEST(FacePicker, NumberedPicturesBecomeFacesTenToARow) {
    testsupport::TempDir dir;
    for (int face = 1; face <= 13; ++face)
        WriteFace(dir, std::to_string(face) + (face == 4 ? ".BMP" : ".bmp"));
    // None of these is a face: no number, number 0, not a picture, not a bmp, kept read-only.
    WriteFace(dir, "smile.bmp");
    WriteFace(dir, "0.bmp");
    dir.Write("14.bmp", "not a picture");
    // The helper writes BMP data whatever the name, so this file is turned away for its extension
    // and not for its content.
    WriteFace(dir, "15.png");
    WriteFace(dir, "16.bmp");
    // Leaves the file readable but not writable, which is enough for the picker to pass over it.
    std::filesystem::permissions(dir.File("16.bmp"), std::filesystem::perms::owner_read);
    dir.Write("face.ini", platform::Utf8ToCp936("[Remark]\n3=大笑\n11=再见\n"));

    CFacePicker picker(dir.Path());
    EXPECT_EQ(picker.GetFaceCount(), 13);
    // Cells are 24 pixels square and a row holds ten, so 13 faces need two rows: 10 * 24 = 240 by
    // 2 * 24 = 48. The border adds one pixel on each side.
    EXPECT_EQ(picker.GetPickerSize(), QSize(240, 48));
    EXPECT_EQ(picker.size(), QSize(242, 50)); // with its border

    // Listed by name: 1, 10, 11, 12, 13, 2, 3, ...
    std::vector<int> ids;
    for (int i = 0; i < picker.GetFaceCount(); ++i)
        ids.push_back(platform::GetDlgCtrlID(picker.GetButton(i)));
    EXPECT_EQ(ids, (std::vector<int>{1, 10, 11, 12, 13, 2, 3, 4, 5, 6, 7, 8, 9}));
    const controls::CIconButton* eleventh = picker.GetButton(10);
    ASSERT_NE(eleventh, nullptr);
    // Inside the border.
    EXPECT_EQ(eleventh->geometry(), QRect(1 + 0, 1 + 24, 24, 24));
    // The last cell of the first row: nine cells to its left make 9 * 24 = 216.
    EXPECT_EQ(picker.GetButton(9)->geometry(), QRect(1 + 216, 1 + 0, 24, 24));
    // An index past the last face gives null.
    EXPECT_EQ(picker.GetButton(13), nullptr);

    // The keys in face.ini are face numbers, not positions: index 6 holds face 3 and index 2 holds
    // face 11. Face 1 at index 0 has no entry and so no tooltip.
    EXPECT_EQ(picker.GetButton(6)->toolTip(), "大笑");
    EXPECT_EQ(picker.GetButton(2)->toolTip(), "再见");
    EXPECT_TRUE(picker.GetButton(0)->toolTip().isEmpty());
    // White is see-through on the button's white.
    const QImage icon = picker.GetButton(0)->HotIcon();
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(icon.pixelColor(10, 10), QColor(250, 200, 0));
    // Starts at a value other than the expected one, so a call that leaves it unwritten is
    // noticed.
    controls::COLORREF hot = 1;
    picker.GetButton(0)->GetColor(controls::BTN_COLOR_BK_NORMAL, hot);
    EXPECT_EQ(hot, 0xFFFFFFu);

    picker.show();
    chattest::KeepGrab(picker, "face_picker");
}

TEST(FacePicker, AnEmptyFolderGivesAnEmptyPicker) {
    testsupport::TempDir dir;
    CFacePicker picker(dir.Path());
    EXPECT_EQ(picker.GetFaceCount(), 0);
    // The width stays that of ten columns even with no rows.
    EXPECT_EQ(picker.GetPickerSize(), QSize(240, 0));
    CFacePicker missing(dir.File("nowhere/"));
    EXPECT_EQ(missing.GetFaceCount(), 0);
}

TEST(FacePicker, AChosenFaceHidesThePickerAndGoesToItsOwner) {
    testsupport::TempDir dir;
    for (const char* name : {"5.bmp", "256.bmp", "257.bmp", "65537.bmp"})
        WriteFace(dir, name);
    Owner owner;
    CFacePicker picker(dir.Path());
    picker.SetOwner(owner.GetSafeHwnd());
    ASSERT_EQ(picker.GetFaceCount(), 4);
    // By name: 256, 257, 5, 65537.
    for (int i : {0, 1, 2, 3}) {
        // Shown again before each click, because a chosen face hides the picker.
        picker.show();
        picker.GetButton(i)->click();
    }
    // Faces above 256 have a button that sends nothing, even one whose number looks like 1 in 16 bits.
    EXPECT_EQ(owner.chosen, (std::vector<int>{256, 5}));
}

TEST(FacePicker, AtMost256Faces) {
    testsupport::TempDir dir;
    for (int face = 1; face <= 260; ++face)
        WriteFace(dir, std::to_string(face) + ".bmp");
    CFacePicker picker(dir.Path());
    EXPECT_EQ(picker.GetFaceCount(), kMaxFaces);
    // 25 full rows hold 250 faces and the remaining six start a 26th.
    EXPECT_EQ(picker.GetPickerSize(), QSize(240, 26 * 24));
}

TEST(FacePicker, ThePaneOpensItAboveTheButtonAndSendsTheFace) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    clock.Advance(10000);
    testsupport::TempDir dir;
    for (int face = 1; face <= 12; ++face)
        WriteFace(dir, std::to_string(face) + ".bmp", QColor(20 * face, 100, 200));
    // Declared before the frame, which owns the pane, so the app outlives the pane that refers to
    // it.
    chattest::ChatApp app;
    QWidget frame;
    frame.setGeometry(100, 100, 400, 400);
    auto* view = new chattest::RecordingChatView(app, &frame);
    view->setGeometry(50, 50, 300, 300);
    view->OnInitialUpdate();
    view->SetFaceDir(dir.Path());
    frame.show();
    chattest::Settle();
    EXPECT_EQ(view->GetFacePicker(), nullptr); // made on first use

    view->GetFaceButton()->click();
    CFacePicker* picker = view->GetFacePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(testsupport::IsOnScreen(picker));
    // The picker's geometry is in screen coordinates, so the button's rectangle has to be mapped
    // to them first.
    const QRect button(view->GetFaceButton()->mapToGlobal(QPoint(0, 0)), view->GetFaceButton()->size());
    // In Qt bottom() is the last row inside the rectangle, so one more is where the button begins:
    // the two touch without overlapping. The right edges are both inclusive and compare directly.
    EXPECT_EQ(picker->geometry().bottom() + 1, button.top());
    EXPECT_EQ(picker->geometry().right(), button.right());
    EXPECT_EQ(picker->size(), QSize(242, 50));

    // Sorted as text the names begin 1, 10, 11, 12, so index 3 is face 12.
    picker->GetButton(3)->click(); // face 12
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(app.connection.chats, std::vector<std::string>{"<><z=12>"});
    EXPECT_EQ(view->lines.back(), " 我说：<><z=12>\n");

    // The same picker every time.
    view->GetFaceButton()->click();
    // The clock has not moved since the face was sent, so opening the picker does not depend on
    // the send gap.
    EXPECT_EQ(view->GetFacePicker(), picker);
    EXPECT_TRUE(testsupport::IsOnScreen(picker));
}

} // namespace
