// The process's own storage and settings services: the desktop implementations behind them, chosen at start-up.
#include "app/standard_services.hpp"
#include "engine/click_preset.hpp"
#include "engine/uuid.hpp"
#include "services/analytics_manager.hpp"
#include "services/storage_manager.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace clicktrove::testing {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StandardServicesTest : public TempHomeTest {};

// The shared instance is the standard one made at its first use; each test makes its own in its own home.
TEST_F(StandardServicesTest, StandardStorageLivesInTheDataHomeAndKeepsTheLastPresetInTheStandardDefaults) {
    const char* const key = "Clicktrove.lastActivePresetId";
    fs::remove_all(tempHome.dataHome());
    const auto standard = makeStandardStorage();
    EXPECT_EQ(standard->appFolder(), tempHome.dataHome() / "Clicktrove");
    EXPECT_TRUE(fs::is_directory(standard->appFolder()));
    EXPECT_EQ(standard->lastActivePresetKey(), key);

    const Date at{std::chrono::seconds(1'700'000'000)};
    ASSERT_TRUE(standard->savePresets({ClickPreset("Mine", ClickConfig(at), false, at)}));
    EXPECT_FALSE(readFile(tempHome.dataHome() / "Clicktrove" / "presets.json").empty());
    const Uuid id = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    standard->setLastActivePresetId(id);
    const auto stored = nlohmann::json::parse(readFile(tempHome.configHome() / "Clicktrove" / "Clicktrove.json"));
    EXPECT_EQ(stored.at(key), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

    EXPECT_EQ(&sharedStorage(), &sharedStorage());
    EXPECT_NE(&sharedStorage(), standard.get());
}

// One login item and one activation policy for the process, whoever asks, so that a window hidden from the
// taskbar by one is not shown again by another.
TEST_F(StandardServicesTest, TheSettingsServicesAreTheSameObjectsAtEveryCall) {
    const SettingsManager::Services first = systemSettingsServices();
    const SettingsManager::Services second = systemSettingsServices();
    EXPECT_EQ(&first.defaults, &second.defaults);
    EXPECT_EQ(&first.loginItem, &second.loginItem);
    EXPECT_EQ(&first.activationPolicy, &second.activationPolicy);
    EXPECT_EQ(&first.analytics, &AnalyticsManager::shared());
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(&first.clock, &second.clock);
}

}  // namespace
}  // namespace clicktrove::testing
