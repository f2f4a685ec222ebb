/*
 * Drives SettingsManager over a real FileUserDefaults suite file that writes only after a quiet
 * spell. Renames onto the file show that a burst of setLastConfig calls reaches disk only on flush
 * or when the suite is destroyed, while the suite's in-memory value holds the latest record at
 * once. folder and file name where the suite keeps its JSON, and open builds a manager over a
 * given suite using the fixture's other services.
 */
#include "platform/file_user_defaults.hpp"
#include "rename_watch.hpp"
#include "settings_fixture.hpp"

#include <gtest/gtest.h>
#include <chrono>
#include <memory>

using clicktrove::ClickConfig;
using clicktrove::SettingsData;
using clicktrove::SettingsManager;
using clicktrove::platform::FileUserDefaults;
using clicktrove::testing::renamesOnto;
using namespace std::chrono_literals;

// The settings over the real suite file, written after a quiet spell as the program writes them.
class SettingsFileWritesTest : public clicktrove::testing::SettingsFixture {
protected:
    std::filesystem::path folder() const { return tempHome.configHome() / "Clicktrove"; }
    std::filesystem::path file() const { return folder() / "Clicktrove.json"; }

    std::unique_ptr<SettingsManager> open(FileUserDefaults& suite) {
        return std::make_unique<SettingsManager>(
            SettingsManager::Services{suite, loginItem, policy, analytics, log, clock, {}, {}});
    }
};

TEST_F(SettingsFileWritesTest, ASliderDragIsOneWriteOfTheLastValueAndNothingIsLostWhenTheProgramEnds) {
    ClickConfig config;
    {
        auto suite = std::make_unique<FileUserDefaults>(FileUserDefaults::standardSuiteName, folder());
        // An hour-long spell cannot end during the test, so only flush and destruction write.
        suite->writeAfterQuietSpell(std::chrono::hours(1));
        auto settings = open(*suite);
        settings->setRememberLastConfig(true);
        for (int step = 1; step <= 32; ++step) {
            config.randomRadius = step;
            settings->setLastConfig(config);
            EXPECT_EQ(settings->lastConfig().randomRadius, step);
        }
        EXPECT_EQ(renamesOnto(file()), 0) << "no step of the drag waits for the disk";
        const auto record = suite->value(SettingsManager::userDefaultsKey);
        ASSERT_TRUE(record.has_value()) << "the suite holds the last step at once";
        EXPECT_EQ(SettingsData::decode(*record)->lastConfig.randomRadius, 32);

        // flush writes the pending record once; the later step 40 is left waiting.
        suite->flush();
        EXPECT_EQ(renamesOnto(file()), 1);
        config.randomRadius = 40;
        settings->setLastConfig(config);
        settings.reset();
        // The program ends with the last step still waiting for its spell.
    }
    // Destroying the suite at the end of the block wrote the pending step, giving the second
    // rename, and a reopened suite reads 40.
    EXPECT_EQ(renamesOnto(file()), 2);
    FileUserDefaults reopened(FileUserDefaults::standardSuiteName, folder());
    auto settings = open(reopened);
    EXPECT_TRUE(settings->rememberLastConfig());
    EXPECT_EQ(settings->lastConfig().randomRadius, 40);
}
