#pragma once
// The game's table view on a quiet application, sized and laid out, with the default skin's icons, cloth
// and notice picture handed to the recording skin library, and the application's files in a folder of the
// test's own.

#include "support_main_app.h"

#include "client/TableView.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace tabletest {

class TableViewTest : public ::testing::Test {
protected:
    // Makes the application in its folder; a test of the hand gives one that answers the boxes itself.
    using AppMaker = std::function<std::unique_ptr<apptest::QuietMainApp>(const std::string& appDir)>;
    explicit TableViewTest(int silence = 0, const AppMaker& makeApp = {});
    ~TableViewTest() override;

    void Resize(int cx, int cy);
    // Gives the own hand these cards (names as in the card area's tests), laid out as after a deal.
    void SetOwnHand(std::initializer_list<const char*> names);
    // The own hand's ids in slot order, as names.
    std::vector<std::string> OwnHand() const;

    testsupport::TempDir dir;
    std::unique_ptr<apptest::QuietMainApp> app;
    std::unique_ptr<client::CTableView> view;
};

} // namespace tabletest
