#include "support/comma_decimal_locale.hpp"

#include "support/child_process.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_home.hpp"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace clicktrove::testing {

namespace {

// Only the numbers: the other categories are left out (localedef warns of each, and -c writes the locale all
// the same).
constexpr char kDefinition[] =
    "LC_NUMERIC\n"
    "decimal_point \"<U002C>\"\n"
    "thousands_sep \"<U002E>\"\n"
    "grouping 3;3\n"
    "END LC_NUMERIC\n";

constexpr char kName[] = "clicktrove_comma";

}  // namespace

CommaDecimalLocale::CommaDecimalLocale() {
    std::string folder = (std::filesystem::temp_directory_path() / "clicktrove-locale-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        problem_ = "no temporary folder";
        return;
    }
    folder_ = folder;
    writeFile(folder_ / "definition", kDefinition);
    // Quietly: it warns of every category the definition leaves out.
    runCommand({"sh", "-c",
                "exec localedef -c -i '" + (folder_ / "definition").string() + "' '" + (folder_ / kName).string() +
                    "' >/dev/null 2>&1"});
    if (const char* current = std::setlocale(LC_NUMERIC, nullptr)) previous_ = current;
    // glibc reads LOCPATH at each setlocale call.
    ScopedEnv path("LOCPATH", folder_.string());
    if (std::setlocale(LC_NUMERIC, kName) == nullptr) {
        problem_ = "localedef built no usable locale in " + folder_.string() + " (is the package locales installed?)";
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    active_ = std::string(text) == "0,5";
    if (!active_) problem_ = std::string("printf wrote ") + text + " under the built locale";
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, previous_.empty() ? "C" : previous_.c_str());
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

}  // namespace clicktrove::testing
