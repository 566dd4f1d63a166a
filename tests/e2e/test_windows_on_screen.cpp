// The client's windows as a player finds them: the main window and each dialog it opens come up on the
// screen (their platform windows shown and exposed, with a size) under their own titles; and on a real X
// server the main window covers the screen under the table's title, drawn with its seats and the
// operation pane's buttons.

#include "support_table_run.h"
#include "support_x_screen.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSet>
#include <QStringList>

namespace {

using testsupport::DriverControl;
using testsupport::DriverLink;

bool ShownTitled(const QJsonObject& window, const QString& title) {
    return window["title"].toString() == title && window["exposed"].toBool() && window["w"].toInt() > 0 &&
           window["h"].toInt() > 0;
}

std::optional<QJsonObject> WindowTitled(const QJsonObject& state, const QString& title) {
    return DriverLink::FindWindow(state, [&](const QJsonObject& w) { return ShownTitled(w, title); });
}

// Waits for a shown window of that title and closes it with Escape, as a player would.
void ExpectShownThenEscape(DriverLink& driver, const QString& title) {
    const auto state =
        driver.WaitFor(title.toStdString(), [&](const QJsonObject& s) { return WindowTitled(s, title).has_value(); });
    ASSERT_TRUE(state) << title.toStdString();
    const qint64 win = (*WindowTitled(*state, title))["win"].toInteger();
    ASSERT_TRUE(driver.Key(win, "Escape"));
    EXPECT_TRUE(driver.WaitFor(title.toStdString() + " gone",
                               [&](const QJsonObject& s) { return !WindowTitled(s, title).has_value(); }));
}

std::optional<QJsonObject> MenuWindow(const QJsonObject& state) {
    return DriverLink::FindWindow(state, [](const QJsonObject& w) {
        return w["class"].toString().contains("Menu") && w["exposed"].toBool() && w["w"].toInt() > 0;
    });
}

} // namespace

TEST(WindowsOnScreen, TheMainWindowAndEachDialogItOpensComeUpUnderTheirTitles) {
    e2e::TableRun run;
    auto client = run.StartClient();
    DriverLink& driver = client->Driver();
    const auto shown = client->WaitForTable();
    ASSERT_TRUE(shown);
    const auto main = DriverLink::FindWindow(*shown, e2e::IsMainWindow);
    ASSERT_TRUE(main);
    EXPECT_TRUE((*main)["exposed"].toBool());
    const qint64 mainWin = (*main)["win"].toInteger();

    // The settings from the operation pane.
    const auto settings = DriverLink::FindButton(*shown, QStringLiteral("设置"));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(driver.Click(*settings));
    ExpectShownThenEscape(driver, QStringLiteral("设置"));

    // The skin menu from its button.
    const auto skins = DriverLink::FindButton(driver.State(), QStringLiteral("皮肤"));
    ASSERT_TRUE(skins);
    ASSERT_TRUE(driver.Click(*skins));
    const auto menu = driver.WaitFor("the skin menu", [](const QJsonObject& s) { return MenuWindow(s).has_value(); });
    ASSERT_TRUE(menu);
    const QJsonObject menuWindow = *MenuWindow(*menu);
    EXPECT_EQ(menuWindow["y"].toInt(), (*main)["y"].toInt() + skins->item["y"].toInt() + skins->item["h"].toInt())
        << "under its button";
    ASSERT_TRUE(driver.Key(menuWindow["win"].toInteger(), "Escape"));
    EXPECT_TRUE(driver.WaitFor("the menu gone", [](const QJsonObject& s) { return !MenuWindow(s).has_value(); }));

    // A double click on a player below the own row asks the lobby, whose answer opens the details.
    const auto list = DriverLink::FindControl(driver.State(), 1, e2e::IsMainWindow);
    ASSERT_TRUE(list);
    const int headerAndRow = 24 + 34 + 17;
    ASSERT_TRUE(driver.DoubleClick(mainWin, list->item["x"].toInt() + 60, list->item["y"].toInt() + headerAndRow));
    ExpectShownThenEscape(driver, QStringLiteral("详细信息"));

    ASSERT_TRUE(driver.Close(mainWin));
    EXPECT_EQ(client->WaitForEnd(), 0) << client->Lobby().Output();
    // The row under the click is another player's (the rows are as tall as the portraits the screen
    // size picks), never the own first row.
    EXPECT_NE(client->Lobby().Output().find("sent the details of user 110"), std::string::npos)
        << client->Lobby().Output();
}

namespace {

int DistinctColours(const QImage& picture) {
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    return static_cast<int>(colours.size());
}

} // namespace

class WindowsOnXScreen : public ::testing::TestWithParam<QSize> {};

TEST_P(WindowsOnXScreen, TheMainWindowCoversTheScreenUnderTheTablesTitleDrawnWithItsButtons) {
    const QSize size = GetParam();
    e2etest::XScreen screen(size.width(), size.height());
    ASSERT_TRUE(screen.Started()) << "no private X screen";
    e2e::TableRun run;
    e2e::ClientOptions options;
    options.display = screen.Environment();
    auto client = run.StartClient(options);
    DriverLink& driver = client->Driver();
    const auto shown = client->WaitForTable();
    ASSERT_TRUE(shown) << client->Lobby().Output();

    // What the X server itself says of the window.
    const auto window = screen.WaitForViewable("e2e table", 30000);
    ASSERT_TRUE(window) << client->Lobby().Output();
    EXPECT_EQ(QRect(window->x, window->y, window->width, window->height), QRect(QPoint(0, 0), size));

    // Drawn: the seat bars with the three players' names, the operation pane's buttons with their faces.
    const auto drawn =
        driver.WaitFor("the names on the seats and the operation pane's buttons", [](const QJsonObject& s) {
            for (int position : {0, 2, 3})
                if (DriverLink::Seat(s, position)["name"].toString().isEmpty())
                    return false;
            return DriverLink::FindButton(s, QStringLiteral("退出")).has_value();
        });
    ASSERT_TRUE(drawn);
    QStringList names;
    for (int position : {0, 2, 3})
        names << DriverLink::Seat(*drawn, position)["name"].toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("本人"), QStringLiteral("玩家1"), QStringLiteral("玩家2")}));
    const QImage picture =
        screen.Picture(*window, "x_screen_" + std::to_string(size.width()) + "x" + std::to_string(size.height()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), size);
    EXPECT_GT(DistinctColours(picture), 100) << "not a blank picture";
    for (const char* text : {"规则", "设置", "退出"}) {
        const auto button = DriverLink::FindButton(*drawn, QString::fromUtf8(text));
        ASSERT_TRUE(button) << text;
        const QColor face = picture.pixelColor(button->CenterX(), button->item["y"].toInt() + 6);
        EXPECT_GT(face.red(), 200) << text;
        EXPECT_LT(face.blue(), 160) << text;
    }

    // The seat bars lie wholly inside the window: each shows the black frame of both its long sides, the
    // bottom one its lower edge on the window's last row.
    const QJsonObject table = DriverLink::Table(*drawn)["rect"].toObject();
    const int left = table["x"].toInt();
    const int top = table["y"].toInt();
    const int w = table["w"].toInt();
    const int h = table["h"].toInt();
    EXPECT_LE(top + h, size.height()) << "the table ends inside the window";
    const auto black = [&](int x, int y) { return picture.pixelColor(x, y) == QColor(0, 0, 0); };
    EXPECT_TRUE(black(left + w / 2, top + h - 24)) << "the bottom bar's upper edge";
    EXPECT_TRUE(black(left + w / 2, top + h - 1)) << "the bottom bar's lower edge";
    EXPECT_TRUE(black(left, top + h / 2) && black(left + 23, top + h / 2)) << "the left bar";
    EXPECT_TRUE(black(left + w - 24, top + h / 2) && black(left + w - 1, top + h / 2)) << "the right bar";
    // Each bar carries its name, drawn light on the cloth.
    const auto inked = [&](const QRect& bar) {
        int light = 0;
        for (int y = bar.top() + 2; y < bar.bottom() - 1; ++y)
            for (int x = bar.left() + 2; x < bar.right() - 1; ++x)
                light += picture.pixelColor(x, y).lightness() > 180 ? 1 : 0;
        return light;
    };
    EXPECT_GT(inked(QRect(left + w / 2 - 115, top + h - 24, 230, 24)), 20) << "the own name";
    EXPECT_GT(inked(QRect(left, top + h / 2 - 165, 24, 230)), 20) << "the left name";
    EXPECT_GT(inked(QRect(left + w - 24, top + h / 2 - 165, 24, 230)), 20) << "the right name";

    ASSERT_TRUE(driver.Close(DriverLink::FindWindow(*shown, e2e::IsMainWindow)->value("win").toInteger()));
    EXPECT_EQ(client->WaitForEnd(), 0) << client->Lobby().Output();
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowsOnXScreen, ::testing::Values(QSize(1024, 768), QSize(1280, 1024)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
