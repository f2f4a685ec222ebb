#include "platform/file_in_place_write.hpp"

#include "platform/file_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

namespace clicktrove::platform {

namespace {

bool fail(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

bool writeAllAt(int fd, std::string_view contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::pwrite(fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readAllAt(int fd, std::string& out, std::size_t size) {
    out.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileInPlace(const std::filesystem::path& path, std::string_view contents, std::string* reason) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(reason, std::strerror(errno));
    const auto close = [fd](std::string* why, const char* text) {
        ::close(fd);
        return fail(why, text);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return close(reason, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return close(reason, "not a regular file");
    const auto oldSize = static_cast<std::size_t>(info.st_size);
    if (oldSize > kMaxDataFileBytes) return close(reason, "too large to rewrite in place");
    std::string old;
    if (!readAllAt(fd, old, oldSize)) return close(reason, "cannot read what it holds");

    // KEEP_SIZE: the blocks past the end are reserved without the file growing, so it reads the same until the
    // write below. File systems without fallocate go on unprotected, with the old bytes still to write back.
    if (contents.size() > oldSize &&
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(contents.size())) != 0 && errno != EOPNOTSUPP) {
        return close(reason, std::strerror(errno));
    }
    const auto restore = [&](int number) {
        // Into the blocks the old contents held: this needs no new space.
        writeAllAt(fd, old);
        if (::ftruncate(fd, static_cast<off_t>(oldSize)) == 0) ::fsync(fd);
        return close(reason, std::strerror(number));
    };
    if (!writeAllAt(fd, contents)) return restore(errno);
    if (::ftruncate(fd, static_cast<off_t>(contents.size())) != 0) return restore(errno);
    if (::fsync(fd) != 0) return restore(errno);
    if (::close(fd) != 0) return fail(reason, std::strerror(errno));
    return true;
}

}  // namespace clicktrove::platform
