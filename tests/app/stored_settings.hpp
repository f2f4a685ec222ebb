#pragma once

#include "engine/click_config.hpp"
#include "services/settings_manager.hpp"
#include "support/temp_home.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace clicktrove::testing {

// Leaves the program's settings under home as a user leaves them: the defaults with edit applied, stored by the
// program's own settings code, so that a launch under that home reads them as its own.
void storeSettings(const TempHome& home, const std::function<void(SettingsManager&)>& edit);

// The program's settings with the run it is to start remembered.
void rememberRun(const TempHome& home, const ClickConfig& config);

// The clicks of each run in the program's history file under home, as it left it; none where there is no file
// or it does not read as a list.
std::vector<std::int64_t> recordedClicks(const TempHome& home);

}  // namespace clicktrove::testing
