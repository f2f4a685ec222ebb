#include "platform/chosen_file_write.hpp"

#include "platform/atomic_file.hpp"
#include "platform/file_in_place_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace clicktrove::platform {

namespace {

bool fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

}  // namespace

bool writeChosenFile(const std::filesystem::path& path, std::string_view contents, std::string* reason) {
    // Opened, never created or truncated: only to hear what an open for writing says of what stands there.
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting for one.
    bool exists = false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        struct stat info {};
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        ::close(fd);
        if (!regular) return fail(reason, "not a regular file");
        exists = true;
    } else if (errno != ENOENT) {
        return fail(reason, std::strerror(errno));
    }

    std::error_code code;
    if (writeFileAtomically(path, contents, nullptr, &code)) return true;
    const bool folderClosed = code == std::errc::permission_denied || code == std::errc::operation_not_permitted;
    if (exists && folderClosed) return writeFileInPlace(path, contents, reason);
    return fail(reason, code.message());
}

}  // namespace clicktrove::platform
