#pragma once

#include <filesystem>
#include <string>

namespace clicktrove::testing {

// Puts the process's numbers under a locale whose decimal separator is a comma, as a German user's are, for the
// object's life: Qt's application object calls setlocale from the environment, so under LC_ALL=de_DE.UTF-8 the
// C library writes 0.5 as "0,5". The locale is built from a small definition with localedef (the Debian package
// locales) into a temporary folder, so no test depends on which locales the machine has generated. The previous
// locale comes back afterwards.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
    ~CommaDecimalLocale();

    // Whether printf now writes a comma; otherwise problem() tells why not.
    bool active() const { return active_; }
    const std::string& problem() const { return problem_; }

private:
    std::filesystem::path folder_;
    std::string previous_;
    bool active_ = false;
    std::string problem_;
};

}  // namespace clicktrove::testing
