/*
 * Checks that FolderLock holds an exclusive flock on a folder for exactly its own lifetime, tested
 * from a second open of the same folder, that it leaves the folder empty, and that a missing
 * folder gives an unheld lock at once instead of a wait.
 */
#include "platform/folder_lock.hpp"
#include "support/temp_home.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

using clicktrove::platform::FolderLock;
using clicktrove::testing::TempHomeTest;
namespace fs = std::filesystem;

namespace {

// Whether another open of the folder (as another process would have) can take the lock now, without waiting.
bool othersCanLock(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // flock locks belong to the open file description, so this separate open() conflicts with the
    // lock even inside one process, the same as another process would; LOCK_NB makes a held lock
    // fail rather than block.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

}  // namespace

class FolderLockTest : public TempHomeTest {};

TEST_F(FolderLockTest, HoldsTheFolderForItsLifeAndLeavesNoFileBehind) {
    const fs::path folder = tempHome.root() / "Clicktrove";
    fs::create_directories(folder);
    {
        const FolderLock lock(folder);
        EXPECT_TRUE(lock.held());
        EXPECT_FALSE(othersCanLock(folder));
    }
    EXPECT_TRUE(othersCanLock(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FolderLockTest, AFolderThatIsNotThereIsNotHeldAndDoesNotWait) {
    const FolderLock lock(tempHome.root() / "gone");
    EXPECT_FALSE(lock.held());
}
