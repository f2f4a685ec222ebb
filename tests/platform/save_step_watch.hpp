#pragma once

#include <filesystem>
#include <functional>
#include <thread>

namespace clicktrove::testing {

// The steps of a save as the system sees them: each flush of a file to disk (fsync, fdatasync) and each rename
// this thread makes while the watch lives is shown to `onStep` just before the C library carries it out. Only
// files in `folder` count, and only the watching thread's calls, so nothing else in the process is seen.
class SaveStepWatch {
public:
    struct Step {
        enum class Kind { flush, rename };
        Kind kind;
        // The file flushed, or the one renamed.
        std::filesystem::path file;
        // For a rename: where it goes.
        std::filesystem::path to;
    };

    SaveStepWatch(std::filesystem::path folder, std::function<void(const Step&)> onStep);
    ~SaveStepWatch();
    SaveStepWatch(const SaveStepWatch&) = delete;
    SaveStepWatch& operator=(const SaveStepWatch&) = delete;

    // Called by the stand-ins of the C library's calls.
    static bool watching();
    static void seen(const Step& step);

private:
    std::filesystem::path folder_;
    std::function<void(const Step&)> onStep_;
    std::thread::id thread_ = std::this_thread::get_id();
};

}  // namespace clicktrove::testing
