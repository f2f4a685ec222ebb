/*
 * Builds the program's own SettingsManager over the file defaults under a temporary home, with
 * fake login item, activation policy and clock, a recording log and analytics with an empty
 * client, so tests can leave settings as a user would; it also reads back the run history the
 * program wrote there.
 */
#include "stored_settings.hpp"

#include "platform/fake/fake_activation_policy.hpp"
#include "platform/fake/fake_clock.hpp"
#include "platform/fake/fake_login_item.hpp"
#include "platform/fake/recording_log_sink.hpp"
#include "platform/file_user_defaults.hpp"
#include "services/analytics_client.hpp"
#include "services/analytics_manager.hpp"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

namespace clicktrove::testing {

void storeSettings(const TempHome& home, const std::function<void(SettingsManager&)>& edit) {
    // Under configHome()/Clicktrove with the standard suite name, so a later launch under the same
    // home reads what edit wrote.
    platform::FileUserDefaults defaults(platform::FileUserDefaults::standardSuiteName,
                                        home.configHome() / "Clicktrove");
    platform::FakeLoginItem loginItem;
    platform::FakeActivationPolicy policy;
    AnalyticsManager analytics{std::make_shared<EmptyAnalyticsClient>()};
    platform::FakeClock clock;
    SettingsManager settings(
        {defaults, loginItem, policy, analytics, std::make_shared<platform::RecordingLogSink>(), clock});
    // The manager and its services are locals, so edit must not keep the reference after it
    // returns.
    edit(settings);
}

void rememberRun(const TempHome& home, const ClickConfig& config) {
    storeSettings(home, [&](SettingsManager& settings) {
        settings.setRememberLastConfig(true);
        settings.setLastConfig(config);
    });
}

std::vector<std::int64_t> recordedClicks(const TempHome& home) {
    std::ifstream file(home.dataHome() / "Clicktrove" / "history.json");
    // Parsing without exceptions turns a missing or malformed file into a discarded value, which
    // the is_array check below maps to an empty list.
    const auto records = nlohmann::json::parse(file, nullptr, false);
    std::vector<std::int64_t> clicks;
    if (!records.is_array()) return clicks;
    // A record lacking totalClicks counts as -1: [{"totalClicks":5},{}] gives {5, -1}.
    for (const auto& record : records) clicks.push_back(record.value("totalClicks", std::int64_t{-1}));
    return clicks;
}

}  // namespace clicktrove::testing
