/*
 * Tests readRegularFile, which returns a status of read, missing or unreadable together with the
 * contents and, only when unreadable, a reason. Each case sets up a kind of path, such as a file
 * at or past a size limit, a FIFO, a device link, a link loop, a dangling link or a /proc file,
 * and checks what comes back. The last test uses /proc/self/status, which reports a smaller size
 * than it holds, to show that the limit applies to the bytes actually read.
 */
#include "platform/file_read.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>

using clicktrove::platform::FileRead;
using clicktrove::platform::readRegularFile;
using clicktrove::testing::TempHomeTest;
using clicktrove::testing::writeFile;
namespace fs = std::filesystem;
using Status = FileRead::Status;

class FileReadTest : public TempHomeTest {};

TEST_F(FileReadTest, ReadsRegularFilesWithinTheLimitAndNothingElse) {
    const fs::path root = tempHome.root();
    // A NUL byte near the start checks that the contents are not cut at the first zero byte.
    const std::string bytes = std::string("a\0b", 3) + std::string(200000, 'x');
    writeFile(root / "data.bin", bytes);
    writeFile(root / "limit.bin", std::string(1000, 'y'));
    writeFile(root / "over.bin", std::string(1001, 'y'));
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    // Reading /dev/zero would never end, so it must be refused before any read.
    fs::create_symlink("/dev/zero", root / "zero");
    fs::create_symlink(root / "data.bin", root / "link");
    fs::create_symlink(root / "nowhere", root / "dangling");
    // A link to itself cannot be resolved; it counts as unreadable, not missing.
    fs::create_symlink("loop", root / "loop");
    // A path below a regular file counts as missing, like a path that is simply absent.
    writeFile(root / "file-not-folder", "x");

    const struct {
        const char* name;
        fs::path path;
        std::size_t limit;
        Status status;
        std::string contents;
    } cases[] = {
        {"a regular file", root / "data.bin", 1 << 20, Status::read, bytes},
        {"through a link", root / "link", 1 << 20, Status::read, bytes},
        {"exactly at the limit", root / "limit.bin", 1000, Status::read, std::string(1000, 'y')},
        {"one byte over the limit", root / "over.bin", 1000, Status::unreadable, ""},
        {"a FIFO, without waiting for a writer", root / "fifo", 1 << 20, Status::unreadable, ""},
        {"a link to /dev/zero, without reading it", root / "zero", 1 << 20, Status::unreadable, ""},
        {"a folder", root, 1 << 20, Status::unreadable, ""},
        {"a link to itself", root / "loop", 1 << 20, Status::unreadable, ""},
        {"nothing there", root / "missing", 1 << 20, Status::missing, ""},
        {"a dangling link", root / "dangling", 1 << 20, Status::missing, ""},
        {"below a file", root / "file-not-folder" / "x.json", 1 << 20, Status::missing, ""},
        // A file of the kernel's that reports a size of 0 and is read to its end all the same.
        {"a /proc file", "/proc/self/status", 1 << 20, Status::read, "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRead read = readRegularFile(c.path, c.limit);
        EXPECT_EQ(read.status, c.status);
        // "*" marks the /proc case, whose contents change from run to run, so only a known field
        // is checked.
        if (c.contents == "*") {
            EXPECT_NE(read.contents.find("Pid:"), std::string::npos);
        } else {
            EXPECT_EQ(read.contents, c.contents);
        }
        // A reason is given exactly when the status is unreadable.
        EXPECT_EQ(read.reason.empty(), c.status != Status::unreadable) << read.reason;
    }
    EXPECT_EQ(readRegularFile(root / "over.bin", 1000).reason, "larger than 1000 bytes");
    EXPECT_EQ(readRegularFile(root / "fifo").reason, "not a regular file");
}

TEST_F(FileReadTest, TheDefaultLimitIs64MiB) {
    const fs::path big = tempHome.root() / "big";
    writeFile(big, "");
    // resize_file makes the file sparse, so the 64 MiB boundary is tested without writing 64 MiB.
    fs::resize_file(big, clicktrove::platform::kMaxDataFileBytes);
    EXPECT_TRUE(readRegularFile(big).ok());
    fs::resize_file(big, clicktrove::platform::kMaxDataFileBytes + 1);
    const FileRead over = readRegularFile(big);
    EXPECT_EQ(over.status, Status::unreadable);
    EXPECT_EQ(over.reason, "larger than 64 MiB");
}

// Files of /proc and /sys report a size of 0 or a page whatever they hold, so only the bytes read tell the size:
// a read that stopped at the limit would hand back half a file as if it were whole.
TEST_F(FileReadTest, AFileThatReportsLessThanItHoldsIsRefusedPastTheLimitNotCutShort) {
    const fs::path status = "/proc/self/status";
    const FileRead whole = readRegularFile(status);
    ASSERT_TRUE(whole.ok());
    // The whole read is longer than 64 bytes while stat reports less than 64, so the reported size
    // cannot be what decides the limit.
    ASSERT_GT(whole.contents.size(), 64u);
    struct stat info {};
    ASSERT_EQ(::stat(status.c_str(), &info), 0);
    ASSERT_LT(info.st_size, 64) << "the kernel reports less than the file holds";

    const struct {
        std::size_t limit;
        Status status;
    } cases[] = {
        {16, Status::unreadable},
        {whole.contents.size() / 2, Status::unreadable},
        {whole.contents.size() + 4096, Status::read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const FileRead read = readRegularFile(status, c.limit);
        EXPECT_EQ(read.status, c.status);
        if (c.status == Status::unreadable) {
            EXPECT_EQ(read.contents, "");
            EXPECT_EQ(read.reason, "larger than " + std::to_string(c.limit) + " bytes");
        }
    }
}
