/*
 * Tests writeChosenFile against failures that would otherwise damage the user's chosen file.
 * writeInLimitedChild runs the write in a forked child with a file-size limit, so it fails
 * part-way, and can drop to nobody's file-system identity first; the outcome comes back over a
 * pipe. The cases check that the old contents and mode survive a failed write with no temporary
 * file left, that a link keeps pointing at its replaced target, and that unwritable targets are
 * refused with the system's reason.
 */
#include "platform/chosen_file_write.hpp"
#include "support/file_access.hpp"
#include "support/temp_home.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using clicktrove::platform::writeChosenFile;
using clicktrove::testing::openToOthers;
using clicktrove::testing::readFile;
using clicktrove::testing::ScopedUnprivilegedFileAccess;
using clicktrove::testing::TempHomeTest;
using clicktrove::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// What a write in a child process gave: whether it succeeded and its reason.
struct ChildWrite {
    // False when the pipe or fork failed or the child ended without sending a line, so the tests'
    // ASSERT_TRUE(result.exited) catches a child that crashed instead of reading a fake failure.
    bool exited = false;
    bool written = false;
    std::string reason;
};

// Runs the write in a forked child whose files may not grow past `limit` bytes (RLIMIT_FSIZE, with SIGXFSZ
// ignored so that the write fails with EFBIG): a writer that fails part-way, as on a full disk, without
// needing one. The child may take the file-system identity of nobody first.
ChildWrite writeInLimitedChild(const fs::path& path, const std::string& contents, rlim_t limit, bool unprivileged) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(pipeFds[0]);
        // The child never unwinds, because _exit skips destructors, so the reduced identity lasts
        // until it ends.
        std::optional<ScopedUnprivilegedFileAccess> nobody;
        if (unprivileged) nobody.emplace();
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are the same, so the child cannot raise its own; with 4096 and 64
        // KiB of contents, the write stops after 4096 bytes.
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        std::string reason;
        const bool ok = writeChosenFile(path, contents, &reason);
        // One status byte, '1' or '0', followed by the reason text, which may be empty on success.
        const std::string line = (ok ? "1" : "0") + reason;
        [[maybe_unused]] const auto n = ::write(pipeFds[1], line.data(), line.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string line;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildWrite result;
    // A normal exit with an empty line is still treated as no result.
    result.exited = WIFEXITED(status) && !line.empty();
    if (result.exited) {
        result.written = line[0] == '1';
        result.reason = line.substr(1);
    }
    return result;
}

// Sorted so a before/after comparison does not depend on directory order; a leftover temporary
// file shows up as an extra name.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class ChosenFileWriteTest : public TempHomeTest {
protected:
    fs::path folder() const { return tempHome.root() / "exports"; }
    fs::path target() const { return folder() / "macro.json"; }
    // An old export of 1,000 bytes with mode 0646 (nobody may write it through "others"), in a folder that is
    // read-only for nobody when asked.
    void prepare(bool readOnlyFolder) {
        fs::create_directories(folder());
        writeFile(target(), std::string(1000, 'o'));
        // Mode 0646, recorded below after the change so the checks compare against what the file
        // system actually holds.
        fs::permissions(target(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read | fs::perms::others_write);
        openToOthers(folder(), tempHome.root(), readOnlyFolder ? 05 : 07);
        // Clears others_write explicitly, so the folder cannot be written by nobody even if
        // openToOthers left that bit set.
        if (readOnlyFolder) fs::permissions(folder(), fs::perms::others_write, fs::perm_options::remove);
        oldMode_ = fs::status(target()).permissions();
    }
    fs::perms oldMode_{};
};

TEST_F(ChosenFileWriteTest, AWriteThatFailsPartWayLeavesTheOldFileByteForByteWithItsMode) {
    const struct {
        const char* what;
        bool readOnlyFolder;
    } cases[] = {
        {"replaced by a rename", false},
        {"rewritten in place, in a folder nobody may create files in", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh folder, because the previous case's successful write
        // replaced the old contents.
        fs::remove_all(folder());
        prepare(c.readOnlyFolder);
        const auto before = entries(folder());

        // The limit of 4096 bytes is far below the 64 KiB written, so the write fails part-way
        // with EFBIG.
        const ChildWrite result = writeInLimitedChild(target(), std::string(64 * 1024, 'n'), 4096, true);

        ASSERT_TRUE(result.exited);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.reason, std::strerror(EFBIG));
        EXPECT_EQ(readFile(target()), std::string(1000, 'o'));
        EXPECT_EQ(fs::status(target()).permissions(), oldMode_);
        EXPECT_EQ(entries(folder()), before) << "no temporary file left";

        // The same write without the limit goes through, and the mode stays.
        const ChildWrite unlimited = writeInLimitedChild(target(), std::string(64 * 1024, 'n'), RLIM_INFINITY, true);
        ASSERT_TRUE(unlimited.exited);
        EXPECT_TRUE(unlimited.written) << unlimited.reason;
        EXPECT_EQ(readFile(target()), std::string(64 * 1024, 'n'));
        EXPECT_EQ(fs::status(target()).permissions(), oldMode_);
        EXPECT_EQ(entries(folder()), before);
    }
}

TEST_F(ChosenFileWriteTest, ALinkStaysALinkAndItsTargetIsReplaced) {
    fs::create_directories(folder());
    const fs::path real = folder() / "real.json";
    writeFile(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = folder() / "link.json";
    // A relative target, resolved against the link's own folder, so the write has to follow the
    // link rather than replace it.
    fs::create_symlink("real.json", link);
    ASSERT_TRUE(writeChosenFile(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(real), "new");
    // The target's mode 0600 is kept, not reset to the umask's default.
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ChosenFileWriteTest, WhatCannotBeWrittenIsRefusedWithTheSystemsReasonAndKept) {
    fs::create_directories(folder());
    const fs::path fifo = folder() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With no reader, a non-blocking open of a FIFO for writing fails with ENXIO instead of
    // waiting.
    openToOthers(fifo, tempHome.root(), 06);
    const fs::path aFolder = folder() / "a folder.json";
    fs::create_directories(aFolder);
    const fs::path readOnly = folder() / "read-only.json";
    writeFile(readOnly, "mine");
    openToOthers(readOnly, tempHome.root(), 04);
    // The folder itself is writable for nobody, so each refusal comes from the target, not from
    // the folder.
    openToOthers(folder(), tempHome.root(), 07);
    const struct {
        const char* what;
        fs::path path;
        std::string reason;
    } cases[] = {
        {"a FIFO nobody reads, without waiting", fifo, std::strerror(ENXIO)},
        {"a folder", aFolder, std::strerror(EISDIR)},
        {"a file the user may not write, in a folder they may", readOnly, std::strerror(EACCES)},
        {"a missing folder", folder() / "missing" / "out.json", std::strerror(ENOENT)},
        {"a device", "/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        {
            // The reduced identity ends with this block, before the reason is compared.
            const ScopedUnprivilegedFileAccess nobody;
            EXPECT_FALSE(writeChosenFile(c.path, "new", &reason));
        }
        // Each reason is the system's text for the error, except for the device, which gets the
        // code's own wording.
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_empty(aFolder));
    EXPECT_EQ(readFile(readOnly), "mine");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}
