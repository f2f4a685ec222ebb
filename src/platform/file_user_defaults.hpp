#pragma once

#include "platform/data_file.hpp"
#include "platform/user_defaults.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace clicktrove::platform {

// A suite of user defaults kept as one JSON object in "<folder>/<suite name>.json" (by default
// $XDG_CONFIG_HOME/Clicktrove). The file is read once, when the suite is first used, and rewritten whole and
// atomically after every change, so a crash leaves either the old or the new suite, never a torn one.
// A file that cannot be read as a JSON object (see DataFile: not a regular file, over 64 MiB, nested deeper
// than 256 levels, not JSON) is moved aside at that first read as "<name>.json.unreadable-<UTC time>", and the
// suite starts empty; when it cannot be moved, the suite works in memory only and never writes over it.
// The file holds one member per line, each value on its one line, so writing it costs no more than its size
// however deeply a value nests.
//
// By default every change is written before setValue returns. After writeAfterQuietSpell() a change reaches
// memory at once (every reader sees it) and the file only once the suite has been left alone for the quiet
// spell, written by a thread of the suite's own: a burst of changes (a slider dragged across, a window moved)
// is one write, and the thread that makes the changes never waits for the disk. flush() and the destructor
// write what is still waiting.
class FileUserDefaults final : public UserDefaults {
public:
    static constexpr const char* standardSuiteName = "Clicktrove";

    FileUserDefaults(std::string suiteName, std::filesystem::path folder);

    // The program's own suite and a named private one, both under $XDG_CONFIG_HOME/Clicktrove as it is at the
    // call. Every caller in the process that asks for the same file while another holds it shares one instance,
    // so writes from different places never overwrite each other.
    static std::shared_ptr<UserDefaults> standard();
    static std::shared_ptr<UserDefaults> suite(const std::string& suiteName);
    static std::filesystem::path defaultFolder();
    // The program's own suite, now and whenever it is opened again, writes after this quiet spell (at once when
    // zero).
    static void writeStandardAfterQuietSpell(std::chrono::milliseconds quiet);
    // Every suite open in the process writes what is still waiting and returns once it is on disk (or failed).
    static void flushAll();

    ~FileUserDefaults() override;
    FileUserDefaults(const FileUserDefaults&) = delete;
    FileUserDefaults& operator=(const FileUserDefaults&) = delete;

    std::optional<nlohmann::json> value(const std::string& key) const override;
    bool setValue(const std::string& key, const nlohmann::json& value) override;
    bool removeValue(const std::string& key) override;
    std::optional<FileProblem> readProblem() const override;
    std::optional<FileProblem> writeProblem() const override;

    const std::filesystem::path& path() const { return file_.path(); }

    // From now on, changes are written once none has come for `quiet`, by the suite's writer thread; zero writes
    // each change at once again. While writes wait, setValue and removeValue say whether the last write (and
    // the first read) left the file writable, since the change itself has not reached the disk yet.
    void writeAfterQuietSpell(std::chrono::milliseconds quiet);
    // Writes the changes still waiting; returns once they are on disk (or the write failed).
    void flush();

    // The suite's values from the file's text; nothing when it is not a JSON object within the limits.
    static std::optional<nlohmann::json> decode(std::string_view text, std::string* error = nullptr);
    // The file's text for these values.
    static std::string encode(const nlohmann::json& values);

private:
    struct OpenSuites {
        std::mutex mutex;
        std::map<std::filesystem::path, std::weak_ptr<FileUserDefaults>> byPath;
        std::chrono::milliseconds standardQuiet{0};
    };
    static OpenSuites& openSuites();

    void loadLocked() const;
    // After a change, with mutex_ held: writes it now, or leaves it to the writer thread.
    bool changedLocked(std::unique_lock<std::mutex>& lock);
    // Writes the values as they are now, unless the last write already holds them. Takes fileMutex_, then
    // mutex_ for the values: writes reach the file in the order of the changes they hold.
    bool writeCurrent();
    void writerLoop();

    // Guards the values, the counts and the schedule below; never held while the disk is written.
    mutable std::mutex mutex_;
    // Orders the writes to file_; taken before mutex_, never after it.
    std::mutex fileMutex_;
    // Reads happen under mutex_ at the first use, before any change can be written; writes under fileMutex_.
    mutable DataFile file_;
    mutable bool loaded_ = false;
    mutable nlohmann::json values_ = nlohmann::json::object();
    mutable std::optional<FileProblem> readProblem_;
    std::optional<FileProblem> writeProblem_;

    // Changes made and changes the last write held (whether or not it succeeded).
    std::uint64_t changes_ = 0;
    std::uint64_t written_ = 0;
    // Writes wait for this quiet spell; zero writes at once.
    std::chrono::milliseconds quiet_{0};
    std::chrono::steady_clock::time_point due_{};
    // Changes up to this count are wanted on disk now (a flush waits for them).
    std::uint64_t flushUpTo_ = 0;
    bool stopping_ = false;
    std::condition_variable wake_;
    std::condition_variable writtenOut_;
    std::thread writer_;
};

}  // namespace clicktrove::platform
