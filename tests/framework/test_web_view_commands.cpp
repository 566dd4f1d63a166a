// The platform's command links in the advert control: caught before any navigation, carried back to the
// control as WM_GAME_URL_COMMAND, carried out and freed there.

#include "framework/AdvertHtmlCtrl.h"
#include "framework/UrlCommand.h"
#include "platform/ui/MessageReceiver.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace framework;

namespace {

struct CommandLog {
    std::vector<std::string> executed;
    int freed = 0;
};

class RecordingCommand final : public CUrlCommand {
public:
    RecordingCommand(std::string url, platform::HWND control, CommandLog& log)
        : CUrlCommand(std::move(url), control), m_log(log) {}
    ~RecordingCommand() override { ++m_log.freed; }
    int Execute() override {
        m_log.executed.push_back(GetUrl());
        return 1;
    }

private:
    CommandLog& m_log;
};

class RecordingAdvertCtrl final : public CAdvertHtmlCtrl {
public:
    explicit RecordingAdvertCtrl(CommandLog& log) : m_log(log) {}
    int created = 0;

protected:
    std::unique_ptr<CUrlCommand> CreateUrlCommand(const std::string& url) override {
        ++created;
        return std::make_unique<RecordingCommand>(url, GetSafeHwnd(), m_log);
    }

private:
    CommandLog& m_log;
};

class MessageSink final : public platform::MessageReceiver {
public:
    std::vector<std::string> urls;
    std::vector<platform::HWND> controls;
    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM, platform::LPARAM,
                                platform::MessageBlockPtr block) override {
        if (message == WM_GAME_URL_COMMAND)
            if (auto* command = platform::BlockAs<CUrlCommand>(block)) {
                urls.push_back(command->GetUrl());
                controls.push_back(command->GetControl());
            }
        return 0;
    }
};

} // namespace

TEST(WebViewCommands, SchemeTestsIgnoreCaseAndCompareTheSchemesWholeLength) {
    struct Case {
        const char* url;
        int oldScheme, newScheme, blank, http, app;
        const char* httpUrl;
    };
    const Case cases[] = {
        {"zvrold:www.example.com/a", 1, 0, 0, 0, 0, "http:www.example.com/a"},
        {"ZVRNEW://open/7", 0, 1, 0, 0, 0, "http://open/7"},
        {"zvrnew", 0, 0, 0, 0, 0, "http"},
        {"about:blank", 0, 0, 1, 0, 0, "http:blank"},
        {"ABOUT:Blank", 0, 0, 1, 0, 0, "http:Blank"},
        {"about:blank#top", 0, 0, 0, 0, 0, "http:blank#top"},
        {"HTTP://example.com/", 0, 0, 0, 1, 0, "http://example.com/"},
        {"https://example.com/", 0, 0, 0, 0, 0, "http://example.com/"},
        {"zvrApp:game", 0, 0, 0, 0, 1, "http:game"},
        {"", 0, 0, 0, 0, 0, "http"},
    };
    for (const Case& c : cases) {
        const CUrlCommand command(c.url, platform::HWND{});
        EXPECT_EQ(command.IsOldScheme(), c.oldScheme) << c.url;
        EXPECT_EQ(command.IsNewScheme(), c.newScheme) << c.url;
        EXPECT_EQ(command.IsBlank(), c.blank) << c.url;
        EXPECT_EQ(command.IsHttp(), c.http) << c.url;
        EXPECT_EQ(command.IsAppScheme(), c.app) << c.url;
        EXPECT_EQ(command.GetHttpUrl(), c.httpUrl) << c.url;
    }
}

TEST(WebViewCommands, DispatchPostsOnlyThePlatformsCommandsToTheirControl) {
    MessageSink control;
    for (const char* url : {"zvrold:a", "ZvrNew:b"}) {
        auto command = std::make_unique<CUrlCommand>(url, control.GetSafeHwnd());
        EXPECT_EQ(CUrlCommand::Dispatch(command), 1) << url;
        EXPECT_EQ(command, nullptr) << url;
    }
    for (const char* url : {"zvrapp:c", "http://example.com/", "about:blank"}) {
        auto command = std::make_unique<CUrlCommand>(url, control.GetSafeHwnd());
        EXPECT_EQ(CUrlCommand::Dispatch(command), 0) << url;
        ASSERT_NE(command, nullptr) << url;
        EXPECT_EQ(command->GetUrl(), url);
    }
    platform::ProcessPendingMessages();
    EXPECT_EQ(control.urls, (std::vector<std::string>{"zvrold:a", "ZvrNew:b"}));
    EXPECT_EQ(control.controls, (std::vector<platform::HWND>{control.GetSafeHwnd(), control.GetSafeHwnd()}));
}

TEST(WebViewCommands, ACommandForAControlThatIsGoneIsStillClaimedAndFreed) {
    CommandLog log;
    platform::HWND gone{};
    {
        MessageSink control;
        gone = control.GetSafeHwnd();
    }
    std::unique_ptr<CUrlCommand> command = std::make_unique<RecordingCommand>("zvrnew:x", gone, log);
    EXPECT_EQ(CUrlCommand::Dispatch(command), 1);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(log.freed, 1);
    EXPECT_TRUE(log.executed.empty());
}

TEST(WebViewCommands, CommandLinksComeBackToTheControlWhichCarriesThemOutOnce) {
    CommandLog log;
    RecordingAdvertCtrl ctrl(log);
    ctrl.SetRestricted(1);
    ctrl.Navigate2("zvrnew:open?id=3");
    // Cancelled at once; the command waits in the queue, not in the control.
    EXPECT_FALSE(ctrl.GetBusy());
    EXPECT_TRUE(ctrl.GetLocationUrl().isEmpty());
    EXPECT_EQ(log.freed, 0);
    platform::ProcessPendingMessages();
    EXPECT_EQ(log.executed, std::vector<std::string>{"zvrnew:open?id=3"});
    EXPECT_EQ(log.freed, 1);

    // "zvrapp:" is no command: the restricted view's allow-list refuses it, and its command goes at once.
    ctrl.Navigate2("zvrapp:game");
    EXPECT_EQ(ctrl.created, 2);
    EXPECT_EQ(log.freed, 2);
    platform::ProcessPendingMessages();
    EXPECT_EQ(log.executed.size(), 1u);
    EXPECT_TRUE(ctrl.GetLocationUrl().isEmpty());
}

TEST(WebViewCommands, TheEmptyPageOpensOnlyWhileNavigationIsFree) {
    CommandLog log;
    RecordingAdvertCtrl ctrl(log);
    ctrl.SetRestricted(1);
    ctrl.Navigate2("about:blank");
    EXPECT_TRUE(ctrl.GetLocationUrl().isEmpty());

    ctrl.SetRestricted(0);
    ctrl.Navigate2("about:blank");
    EXPECT_EQ(ctrl.GetLocationUrl().toString(), QStringLiteral("about:blank"));
    EXPECT_TRUE(ctrl.toPlainText().isEmpty());
    // The command links stay caught without the restriction.
    ctrl.Navigate2("zvrold:x");
    platform::ProcessPendingMessages();
    EXPECT_EQ(log.executed, std::vector<std::string>{"zvrold:x"});
    EXPECT_EQ(ctrl.GetLocationUrl().toString(), QStringLiteral("about:blank"));
}
