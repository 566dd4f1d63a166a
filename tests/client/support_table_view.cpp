/*
 * Sets up a laid-out table view that draws on a folder of the test's own. The constructor fills
 * that folder first, then makes the application, hands pictures to its skin library, and only then
 * builds, sizes, initialises and skins the view. The hand helpers go through the view's card area.
 */
#include "support_table_view.h"

#include "support_card_area.h"

#include <QFile>
#include <QIcon>
#include <QPixmap>

#include <filesystem>

namespace tabletest {

namespace {

const QString kBuiltSkin = QStringLiteral(KMQT_BINARY_DIR "/skins/skin1/");

} // namespace

TableViewTest::TableViewTest(int silence, const AppMaker& makeApp) {
    // The notice picture is looked for below the program's folder.
    std::filesystem::create_directories(dir.Path() + "skins/skin1");
    QFile::copy(kBuiltSkin + "noselected.bmp", QString::fromStdString(dir.Path() + "skins/skin1/noselected.bmp"));
    app = makeApp ? makeApp(dir.Path()) : std::make_unique<apptest::QuietMainApp>(dir.Path());
    app->GetSettings().silence = silence;
    // The pictures go in before the view exists, so they are already there when LoadSkin runs.
    platform::RecordingSkinLibrary& library = app->SkinLibrary();
    for (const char* icon : {"arrow_left.ico", "arrow_right.ico", "count.ico", "color.ico", "Count1.ico", "Count2.ico",
                             "Count3.ico", "bomb.ico"})
        library.icons.insert(QString::fromUtf8(icon), QIcon(kBuiltSkin + QString::fromUtf8(icon)));
    library.bitmaps.insert(QStringLiteral("TableCloth"), QPixmap(kBuiltSkin + "TableCloth.bmp"));
    view = std::make_unique<client::CTableView>(*app);
    Resize(800, 600);
    view->show();
    view->OnInitialUpdate();
    view->LoadSkin();
}

TableViewTest::~TableViewTest() {
    // The view was built on the application, so it goes first.
    view.reset();
}

void TableViewTest::Resize(int cx, int cy) {
    view->resize(cx, cy);
    // Qt can hold back the resize event of a hidden widget; the direct call lays the view out even
    // before it is shown, as in the constructor.
    view->OnSize(framework::SIZE_RESTORED, cx, cy);
}

void TableViewTest::SetOwnHand(std::initializer_list<const char*> names) {
    cardtest::SetOwnHand(view->GetCardArea(), names);
}

std::vector<std::string> TableViewTest::OwnHand() const {
    client::CardList ids;
    view->GetCardArea().GetHandIds(client::POS_BOTTOM, ids);
    return cardtest::Names(ids);
}

} // namespace tabletest
