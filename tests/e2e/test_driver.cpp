// The test driver inside the real program: it sees the main window as the window system shows it and
// its clicks reach the table's buttons through the platform window.

#include "support_table_run.h"

#include "resources/TableViewDialog.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DriverLink;

TEST(Driver, SeesTheShownTableClicksItsButtonsMovesTheClockAndClosesTheWindow) {
    e2e::TableRun run;
    auto client = run.StartClient();
    DriverLink& driver = client->Driver();
    const auto shown = client->WaitForTable();
    ASSERT_TRUE(shown);
    const auto main = DriverLink::FindWindow(*shown, e2e::IsMainWindow);
    ASSERT_TRUE(main);
    EXPECT_TRUE((*main)["exposed"].toBool());
    EXPECT_GT((*main)["w"].toInt(), 0);
    EXPECT_GT((*main)["h"].toInt(), 0);
    EXPECT_EQ(DriverLink::Table(*shown)["win"].toInteger(), (*main)["win"].toInteger());

    const auto soundOff = driver.WaitFor("the sound button", [](const QJsonObject& state) {
        return DriverLink::TableButton(state, resources::IDC_SOUND_OFF).has_value();
    });
    ASSERT_TRUE(soundOff);
    ASSERT_TRUE(driver.Click(*DriverLink::TableButton(*soundOff, resources::IDC_SOUND_OFF)));
    EXPECT_TRUE(driver.WaitFor("the sound switched off", [](const QJsonObject& state) {
        return DriverLink::TableButton(state, resources::IDC_SOUND_ON) &&
               !DriverLink::TableButtonShown(state, resources::IDC_SOUND_OFF);
    }));

    const qint64 before = driver.State()["ticks"].toInteger();
    ASSERT_TRUE(driver.Advance(90000));
    EXPECT_GE(driver.State()["ticks"].toInteger() - before, 90000);

    // The window system's close: the client leaves the table, reports to the lobby and ends.
    ASSERT_TRUE(driver.Close((*main)["win"].toInteger()));
    EXPECT_EQ(client->WaitForEnd(), 0) << client->Lobby().Output();
    EXPECT_NE(client->Lobby().Output().find("kind=2 length=188 report window="), std::string::npos)
        << client->Lobby().Output();
}

} // namespace
