#include "app/clicktrove_app.hpp"
#include "platform/file_user_defaults.hpp"
#include "services/analytics_manager.hpp"
#include "session/view_model_rig.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

using clicktrove::AnalyticsClient;
using clicktrove::AnalyticsManager;
using clicktrove::ClicktroveApp;
using clicktrove::platform::FileUserDefaults;
using clicktrove::testing::readFile;
using clicktrove::testing::ViewModelRig;
using nlohmann::json;

namespace {
class QuietClient final : public AnalyticsClient {
public:
    void initialize(const Configuration&) override {}
    void signal(const std::string&, const Parameters&) override {}
};
}  // namespace

// The program's settings wait for a quiet spell before they reach the disk; a value set just before the
// program quits is on disk after it, whichever way the quit comes.
TEST(SettingsAtQuit, AValueSetJustBeforeTheQuitIsOnDiskAfterIt) {
    struct Case {
        const char* name;
        std::function<void(ClicktroveApp&)> quit;
    };
    const Case cases[] = {
        {"a termination signal through the event loop",
         [](ClicktroveApp&) {
             QTimer::singleShot(0, [] { ::raise(SIGTERM); });
             // A safety net so a broken watcher fails the test instead of hanging it.
             QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
             EXPECT_EQ(QApplication::exec(), 0);
         }},
        {"the last window closed, which ends the event loop",
         [](ClicktroveApp&) {
             QTimer::singleShot(0, [] { QCoreApplication::quit(); });
             EXPECT_EQ(QApplication::exec(), 0);
         }},
        {"the display-loss exit's quit work", [](ClicktroveApp& app) { app.prepareToQuit(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewModelRig rig;
        AnalyticsManager analytics{std::make_shared<QuietClient>()};
        FileUserDefaults::writeStandardAfterQuietSpell(std::chrono::hours(1));
        // Also when a check below fails: the other tests of the process write at once.
        const std::shared_ptr<void> writeAtOnceAgain(
            nullptr, [](void*) { FileUserDefaults::writeStandardAfterQuietSpell(std::chrono::milliseconds(0)); });
        {
            ClicktroveApp::Options options;
            options.installBuildAnalyticsClient = false;
            auto app = std::make_unique<ClicktroveApp>(rig.services(), analytics, options);
            app->start();
            const auto suite = FileUserDefaults::standard();
            suite->setValue("lastChange", c.name);
            const auto file = FileUserDefaults::defaultFolder() / "Clicktrove.json";
            ASSERT_FALSE(std::filesystem::exists(file) && json::parse(readFile(file)).contains("lastChange"));
            c.quit(*app);
            ASSERT_TRUE(std::filesystem::exists(file));
            EXPECT_EQ(json::parse(readFile(file))["lastChange"], c.name);
        }
    }
}
