// A data file whose folder is missing makes it on saving, and when it cannot, the reason names the step that
// failed: with a home that cannot be written, "cannot create the folder ~/.local: Permission denied", not the
// "No such file or directory" that the write into the missing folder would say.
#include "platform/data_file.hpp"
#include "support/file_access.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using clicktrove::platform::DataFile;
using clicktrove::testing::openToOthers;
using clicktrove::testing::ScopedUnprivilegedFileAccess;
using clicktrove::testing::TempHomeTest;
namespace fs = std::filesystem;

namespace {

class DataFileFolderTest : public TempHomeTest {};

TEST_F(DataFileFolderTest, ASaveNamesTheFirstStepThatFailedAndItsCause) {
    const std::string denied = std::strerror(EACCES);
    struct Case {
        const char* name;
        // Prepares the home under the user's eyes; gives the reason expected, or "" for a save that works.
        std::function<std::string(const fs::path& home)> prepare;
    };
    const Case cases[] = {
        {"a home that cannot be written, its data folders not made yet",
         [&](const fs::path& home) {
             openToOthers(home, tempHome.root(), 05);
             return "cannot create the folder " + (home / ".local").string() + ": " + denied;
         }},
        {"a data folder above the program's that cannot be written",
         [&](const fs::path& home) {
             fs::create_directories(home / ".local" / "share");
             openToOthers(home / ".local" / "share", tempHome.root(), 05);
             return "cannot create the folder " + (home / ".local" / "share" / "Clicktrove").string() + ": " + denied;
         }},
        {"the program's folder there but not writable",
         [&](const fs::path& home) {
             fs::create_directories(home / ".local" / "share" / "Clicktrove");
             openToOthers(home / ".local" / "share" / "Clicktrove", tempHome.root(), 05);
             return "cannot create a temporary file in " + (home / ".local" / "share" / "Clicktrove").string() + ": " +
                    denied;
         }},
        {"a file where a folder goes",
         [&](const fs::path& home) {
             clicktrove::testing::writeFile(home / ".local", "not a folder");
             openToOthers(home, tempHome.root(), 05);
             return (home / ".local").string() + " is not a folder";
         }},
        {"a writable home, its data folders not made yet",
         [&](const fs::path& home) {
             openToOthers(home, tempHome.root(), 07);
             return std::string();
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = tempHome.root() / ("home" + std::to_string(n++));
        fs::create_directories(home);
        ::chmod(home.c_str(), 0700);
        const std::string expected = c.prepare(home);
        const fs::path file = home / ".local" / "share" / "Clicktrove" / "history.json";
        DataFile data(file);
        std::string reason;
        bool saved = false;
        {
            const ScopedUnprivilegedFileAccess unprivileged;
            saved = data.replace("[]", &reason);
        }
        EXPECT_EQ(saved, expected.empty());
        EXPECT_EQ(reason, expected);
        if (expected.empty()) {
            EXPECT_EQ(clicktrove::testing::readFile(file), "[]");
        }
    }
}

}  // namespace
