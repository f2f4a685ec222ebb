#include "platform/folder_creation.hpp"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace clicktrove::platform {

namespace {

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool createFolders(const std::filesystem::path& folder, std::string* error) {
    const std::filesystem::path absolute = folder.is_absolute() ? folder : std::filesystem::current_path() / folder;
    // The missing folders, nearest first, up to the first path that exists.
    std::vector<std::filesystem::path> missing;
    std::filesystem::path existing = absolute;
    struct stat info {};
    while (::stat(existing.c_str(), &info) != 0) {
        // A file where a folder of the path should be: found as such further up.
        if (errno != ENOENT && errno != ENOTDIR) {
            return fail(error, "cannot look at the folder " + existing.string() + ": " + std::strerror(errno));
        }
        missing.push_back(existing);
        if (!existing.has_relative_path()) break;
        existing = existing.parent_path();
    }
    if (!S_ISDIR(info.st_mode)) return fail(error, existing.string() + " is not a folder");
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST: made meanwhile by someone else, which is as good, when it is a folder.
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
            return fail(error, "cannot create the folder " + it->string() + ": " + std::strerror(errno));
        }
        if (::stat(it->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return fail(error, it->string() + " is not a folder");
        }
    }
    return true;
}

}  // namespace clicktrove::platform
