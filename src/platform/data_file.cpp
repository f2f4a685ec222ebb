#include "platform/data_file.hpp"

#include "platform/atomic_file.hpp"
#include "platform/folder_creation.hpp"
#include "platform/unreadable_copy.hpp"

#include <sys/stat.h>
#include <system_error>

namespace clicktrove::platform {

DataFile::DataFile(std::filesystem::path path) : path_(std::move(path)) {}

void DataFile::cleanOnce() {
    if (cleaned_) return;
    cleaned_ = true;
    removeStaleTemporaries(path_);
}

DataFile::Stamp DataFile::stamp() const {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return {};
    return {true,
            static_cast<unsigned long long>(info.st_dev),
            static_cast<unsigned long long>(info.st_ino),
            static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_ctim.tv_sec),
            static_cast<long long>(info.st_ctim.tv_nsec)};
}

bool DataFile::changedSinceSeen() const {
    return stamp() != seen_;
}

FileRead DataFile::read(std::size_t maxBytes) {
    cleanOnce();
    // Taken before the read: a change that lands in between shows as changed at the next look, never as seen.
    seen_ = stamp();
    FileRead result = readRegularFile(path_, maxBytes);
    state_ = result.status == FileRead::Status::unreadable ? State::unreadable : State::writable;
    return result;
}

FileProblem DataFile::keepAside(std::chrono::system_clock::time_point when, std::string reason) {
    FileProblem problem;
    problem.file = path_;
    problem.reason = std::move(reason);
    const std::filesystem::path kept = unreadableCopyPath(path_, when);
    std::error_code ec;
    // rename() moves a symbolic link itself, never its target: what the link points at stays as it was.
    std::filesystem::rename(path_, kept, ec);
    if (!ec) {
        state_ = State::writable;
        seen_ = stamp();
        problem.kind = FileProblem::Kind::keptAside;
        problem.keptAs = kept;
        return problem;
    }
    std::error_code statusError;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path_, statusError))) {
        // Gone meanwhile: nothing is left to protect.
        state_ = State::writable;
        problem.kind = FileProblem::Kind::notRead;
        return problem;
    }
    state_ = State::held;
    problem.kind = FileProblem::Kind::notKept;
    problem.reason += "; moving it aside failed: " + ec.message();
    return problem;
}

bool DataFile::replace(std::string_view contents, std::string* reason) {
    if (state_ == State::unknown) read();
    if (state_ != State::writable) {
        if (reason) *reason = "it holds data that could not be read and could not be kept aside";
        return false;
    }
    // The folder may be missing (a first start, or it was removed since): made here, so that a failure names the
    // step that failed ("cannot create the folder ~/.local: Permission denied") rather than the write that then
    // finds no folder ("No such file or directory").
    if (!createFolders(path_.has_parent_path() ? path_.parent_path() : ".", reason)) return false;
    if (!writeFileAtomically(path_, contents, reason)) return false;
    seen_ = stamp();
    return true;
}

}  // namespace clicktrove::platform
