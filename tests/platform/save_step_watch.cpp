#include "save_step_watch.hpp"

#include <dlfcn.h>
#include <unistd.h>
#include <atomic>
#include <string>

namespace clicktrove::testing {

namespace {
std::atomic<SaveStepWatch*> active{nullptr};
// A step's handler may itself flush or rename (a clean-up run at that moment): those are not steps of the save.
thread_local bool inHandler = false;

std::filesystem::path openFile(int fd) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
}

template <class Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

SaveStepWatch::SaveStepWatch(std::filesystem::path folder, std::function<void(const Step&)> onStep)
    : folder_(std::filesystem::canonical(folder)), onStep_(std::move(onStep)) {
    active.store(this);
}

SaveStepWatch::~SaveStepWatch() {
    active.store(nullptr);
}

bool SaveStepWatch::watching() {
    return active.load() != nullptr;
}

void SaveStepWatch::seen(const Step& step) {
    SaveStepWatch* watch = active.load();
    if (!watch || inHandler || std::this_thread::get_id() != watch->thread_) return;
    std::error_code ec;
    const auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(step.file, ec).parent_path(), ec);
    if (folder != watch->folder_) return;
    inHandler = true;
    watch->onStep_(step);
    inHandler = false;
}

}  // namespace clicktrove::testing

using clicktrove::testing::openFile;
using clicktrove::testing::real;
using clicktrove::testing::SaveStepWatch;

// These take the place of the C library's calls for the whole test executable; the real ones are looked up
// behind them.
extern "C" int fsync(int fd) {
    if (SaveStepWatch::watching()) SaveStepWatch::seen({SaveStepWatch::Step::Kind::flush, openFile(fd), {}});
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int fdatasync(int fd) {
    if (SaveStepWatch::watching()) SaveStepWatch::seen({SaveStepWatch::Step::Kind::flush, openFile(fd), {}});
    static const auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
    if (SaveStepWatch::watching()) SaveStepWatch::seen({SaveStepWatch::Step::Kind::rename, from, to});
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}
