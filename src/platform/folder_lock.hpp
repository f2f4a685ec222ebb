#pragma once

#include <filesystem>

namespace clicktrove::platform {

// An exclusive lock on a folder, held from construction to destruction: flock(2) on the folder itself, so no
// lock file is left among the user's files and the kernel lets go of it when the process dies, however it dies.
// Two copies of the program that change the files of one folder under it take turns. Waits for the lock; a
// folder that cannot be opened or locked (gone, or on a file system without flock) leaves held() false and the
// caller goes on unlocked, as a program without the lock would. Advisory: only those who take it wait.
// Not reentrant: a second lock of the same folder in the same process waits for the first, forever.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace clicktrove::platform
