/*
 * Tests the XDG autostart login item. Its status is read from a desktop entry in the autostart
 * folder of the config home: a Hidden key, or an autostart-enabled key set to false or 0, turns
 * the entry off, but only inside the main [Desktop Entry] group. registerItem writes the entry and
 * unregisterItem removes it. Every test runs inside the temporary home from TempHomeTest. The
 * tests also cover failures that return a message naming the path, the entry's name and icon, an
 * entry under the older file name that counts until the next change removes it, and how the Exec
 * value is chosen and escaped.
 */
#include "platform/xdg_login_item.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <filesystem>

using clicktrove::platform::LoginItem;
using clicktrove::platform::XdgLoginItem;
using clicktrove::testing::readFile;
using clicktrove::testing::TempHomeTest;
using clicktrove::testing::writeFile;
namespace fs = std::filesystem;

// Gives the paths of the current entry and of the older-named one, both under the temporary config
// home, so a test can plant or inspect the very files the item reads.
class XdgLoginItemTest : public TempHomeTest {
protected:
    fs::path entry() const { return tempHome.configHome() / "autostart" / XdgLoginItem::fileName(); }
    fs::path legacyEntry() const { return tempHome.configHome() / "autostart" / XdgLoginItem::legacyFileName; }
};

TEST_F(XdgLoginItemTest, StatusFollowsTheAutostartEntry) {
    struct Case {
        const char* name;
        const char* contents;  // nullptr: no entry
        LoginItem::Status expected;
    };
    // Hidden and the autostart-enabled key count only in the [Desktop Entry] group, and spaces
    // around "=" are accepted. For the autostart-enabled key, 0 counts as off just as false does.
    const Case cases[] = {
        {"no entry", nullptr, LoginItem::Status::notRegistered},
        {"plain entry", "[Desktop Entry]\nType=Application\nExec=clicktrove\n", LoginItem::Status::enabled},
        {"hidden by the desktop", "[Desktop Entry]\nExec=clicktrove\nHidden = true\n",
         LoginItem::Status::notRegistered},
        {"hidden false", "[Desktop Entry]\nHidden=false\n", LoginItem::Status::enabled},
        {"hidden in another group only", "[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n",
         LoginItem::Status::enabled},
        // GNOME's startup-applications settings switch an entry off this way, and its session then skips it.
        {"switched off for GNOME", "[Desktop Entry]\nExec=clicktrove\nX-GNOME-Autostart-enabled=false\n",
         LoginItem::Status::notRegistered},
        {"switched off for GNOME as 0", "[Desktop Entry]\nX-GNOME-Autostart-enabled = 0\n",
         LoginItem::Status::notRegistered},
        {"switched on for GNOME", "[Desktop Entry]\nExec=clicktrove\nX-GNOME-Autostart-enabled=true\n",
         LoginItem::Status::enabled},
        {"switched off in another group only",
         "[Desktop Entry]\nExec=x\n[Desktop Action a]\nX-GNOME-Autostart-enabled=false\n", LoginItem::Status::enabled},
    };
    XdgLoginItem item("/usr/bin/clicktrove");
    // Each case first removes the entry, so a case with null contents starts with no file rather
    // than the previous case's entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(entry());
        if (c.contents) writeFile(entry(), c.contents);
        EXPECT_EQ(item.status(), c.expected);
    }
    fs::remove(entry());
    // A directory at the entry's path must read as notRegistered, so existence of the path alone
    // is not enough.
    fs::create_directories(entry());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered) << "a folder in the entry's place starts nothing";
}

TEST_F(XdgLoginItemTest, RegisterWritesAnEntryAndUnregisterRemovesIt) {
    // The space in this path forces the Exec value into double quotes, which the Exec check below
    // expects.
    XdgLoginItem item("/opt/Click Trove/bin/clicktrove");
    std::string error;
    ASSERT_TRUE(item.registerItem(&error)) << error;
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    const std::string text = readFile(entry());
    // rfind with start position 0 matches only at the beginning, so this checks that the text
    // opens with the group header.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/Click Trove/bin/clicktrove\"\n"), std::string::npos) << text;

    // Registering over an entry the desktop hid enables it again.
    writeFile(entry(), "[Desktop Entry]\nHidden=true\n");
    // Registering rewrites the whole entry, so the Hidden line written just before no longer
    // applies.
    ASSERT_TRUE(item.registerItem(&error)) << error;
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);

    ASSERT_TRUE(item.unregisterItem(&error)) << error;
    EXPECT_FALSE(fs::exists(entry()));
    // Removing an entry that is already gone still returns true.
    EXPECT_TRUE(item.unregisterItem(&error)) << "not being registered is the wanted state";
}

TEST_F(XdgLoginItemTest, FailuresAreReportedWithAMessage) {
    XdgLoginItem item("/usr/bin/clicktrove");
    // A file where the autostart folder should be.
    writeFile(tempHome.configHome() / "autostart", "not a folder");
    std::string error;
    // A regular file sits where the autostart folder belongs, so the folder cannot be made;
    // registering fails and the error text names "autostart".
    EXPECT_FALSE(item.registerItem(&error));
    EXPECT_NE(error.find("autostart"), std::string::npos) << error;
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    // A non-empty folder in the entry's place cannot be removed as a file.
    fs::remove(tempHome.configHome() / "autostart");
    // Writing a file inside entry() leaves a non-empty folder at the entry's path, which a plain
    // file removal cannot delete.
    writeFile(entry() / "keep", "x");
    error.clear();
    EXPECT_FALSE(item.unregisterItem(&error));
    EXPECT_NE(error.find(XdgLoginItem::fileName()), std::string::npos) << error;
}

TEST_F(XdgLoginItemTest, TheEntryIsNamedByTheApplicationIdAndCarriesItsIcon) {
    // The file name is the application id plus ".desktop", and the Icon line below uses the same
    // id without the suffix.
    EXPECT_EQ(XdgLoginItem::fileName(), "org.example.clicktrove.Clicktrove.desktop");
    XdgLoginItem item("/usr/bin/clicktrove");
    std::string error;
    ASSERT_TRUE(item.registerItem(&error)) << error;
    EXPECT_NE(readFile(entry()).find("\nIcon=org.example.clicktrove.Clicktrove\n"), std::string::npos);
}

// Earlier versions wrote clicktrove.desktop: it still counts, and the next change leaves one entry only.
TEST_F(XdgLoginItemTest, AnEarlierVersionsEntryCountsAndGoesWithTheNextChange) {
    XdgLoginItem item("/usr/bin/clicktrove");
    // Only the older-named entry exists here, yet status already reports enabled.
    writeFile(legacyEntry(), "[Desktop Entry]\nType=Application\nExec=/usr/bin/clicktrove\n");
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    std::string error;
    // Registering writes the new entry and removes the older one in the same step.
    ASSERT_TRUE(item.registerItem(&error)) << error;
    EXPECT_TRUE(fs::exists(entry()));
    EXPECT_FALSE(fs::exists(legacyEntry())) << "two entries would start two launches at login";

    // The older entry is planted again to show that unregistering removes both names.
    writeFile(legacyEntry(), "[Desktop Entry]\nExec=/usr/bin/clicktrove\n");
    ASSERT_TRUE(item.unregisterItem(&error)) << error;
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_FALSE(fs::exists(legacyEntry()));
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}

// Wraps text in double quotes without escaping anything inside it, e.g. /a b becomes "/a b"; cases
// that need escapes go through execValue instead.
std::string quoted(const std::string& text) {
    std::string out(1, '"');
    out.append(text).push_back('"');
    return out;
}

// Installed with its desktop entry, the program starts at login the way its menu entry starts it; a build run
// from elsewhere, or an entry that starts another copy, gets the program's own path.
TEST_F(XdgLoginItemTest, TheInstalledEntrysExecIsTakenWhenItStartsThisVeryProgram) {
    // The program lives in a folder with a space in its name, and bin is put first in PATH, so a
    // bare "clicktrove" resolves to this exact file.
    const fs::path bin = tempHome.root() / "prefix dir" / "bin";
    const fs::path program = bin / "clicktrove";
    writeFile(program, "#!/bin/sh\n");
    const fs::path otherProgram = tempHome.root() / "other" / "clicktrove";
    writeFile(otherProgram, "#!/bin/sh\n");
    const fs::path shared = tempHome.root() / "share";
    // Pointing XDG_DATA_DIRS at shared makes the installed menu entry be looked up only under this
    // temporary folder.
    clicktrove::testing::ScopedEnv dataDirs("XDG_DATA_DIRS", shared.string());
    clicktrove::testing::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");

    struct Case {
        const char* name;
        std::string installedExec;  // empty: not installed
        std::string expectedExec;
    };
    // The program's own path, formatted by execValue, is what the entry gets whenever the
    // installed entry is missing or starts something else.
    const std::string ownExec = XdgLoginItem::execValue(program);
    const Case cases[] = {
        {"not installed", "", ownExec},
        {"by name, found in PATH", "clicktrove", "clicktrove"},
        {"by quoted full path", quoted(program.string()), quoted(program.string())},
        {"another copy", otherProgram.string(), ownExec},
        {"a program that is not there", "no-such-clicktrove", ownExec},
    };
    XdgLoginItem item(program);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The installed entry is deleted before each case, so a case with an empty installedExec
        // really has none.
        fs::remove_all(shared);
        if (!c.installedExec.empty()) {
            writeFile(shared / "applications" / XdgLoginItem::fileName(),
                      "[Desktop Entry]\nType=Application\nExec=" + c.installedExec + "\n");
        }
        std::string error;
        // Each registration rewrites the autostart entry, so a case's Exec line replaces the
        // previous case's.
        ASSERT_TRUE(item.registerItem(&error)) << error;
        EXPECT_NE(readFile(entry()).find("\nExec=" + c.expectedExec + "\n"), std::string::npos) << readFile(entry());
    }

    // An entry in the user's own data folder hides the system one, as it does in the menus.
    writeFile(shared / "applications" / XdgLoginItem::fileName(), "[Desktop Entry]\nExec=clicktrove\n");
    // The user's data folder holds an entry that starts the other copy, and it wins over the
    // system entry that would match; installedExec therefore finds nothing to take.
    writeFile(tempHome.dataHome() / "applications" / XdgLoginItem::fileName(),
              "[Desktop Entry]\nExec=" + otherProgram.string() + "\n");
    EXPECT_EQ(XdgLoginItem::installedExec(program), std::nullopt);
}

// A path with no special characters stays bare, and a space forces quotes. Inside the quotes, % is
// doubled and $ gets one escaping backslash. A backslash becomes two, and the value's own string
// escaping doubles each backslash again. So $ ends up behind two backslashes, and one backslash
// becomes four.
TEST(XdgLoginItemExec, QuotesPathsAsDesktopEntriesRequire) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/clicktrove", "/usr/bin/clicktrove"},
        {"/home/a b/clicktrove", "\"/home/a b/clicktrove\""},
        {"/tmp/100%/ct", "\"/tmp/100%%/ct\""},
        {"/tmp/$HOME/ct", "\"/tmp/\\\\$HOME/ct\""},
        {"/tmp/back\\slash", "\"/tmp/back\\\\\\\\slash\""},
    };
    for (const auto& [path, exec] : cases) EXPECT_EQ(XdgLoginItem::execValue(path), exec) << path;
}

// A " (deleted)" suffix at the end of the link text is dropped, so the entry names the file now at
// that path. The same words in the middle of a path are kept.
TEST(XdgLoginItemExec, StartsTheProgramAtItsPathAlsoAfterAnUpgradeReplacedIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/clicktrove", "/usr/bin/clicktrove"},
        {"/usr/bin/clicktrove (deleted)", "/usr/bin/clicktrove"},
        {"/opt/a (deleted) b/clicktrove", "/opt/a (deleted) b/clicktrove"},
    };
    for (const auto& [link, path] : cases) EXPECT_EQ(XdgLoginItem::programPath(link), path) << link;
}
