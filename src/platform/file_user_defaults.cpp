#include "platform/file_user_defaults.hpp"

#include "platform/bounded_json.hpp"
#include "platform/xdg_paths.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace clicktrove::platform {

namespace {
// A suite name is a file name; keep it inside the folder whatever the caller passes.
std::string fileNameFor(std::string name) {
    if (name.empty()) name = "_";
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    if (name[0] == '.') name.insert(0, "_");
    return name + ".json";
}

void warn(const std::string& message) {
    std::fprintf(stderr, "Clicktrove: %s\n", message.c_str());
}

std::string compact(const nlohmann::json& value) {
    // Invalid UTF-8 in a value must not throw out of a setter; replace it instead.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

// The suites handed out by suite(), one per file while anyone holds it.
FileUserDefaults::OpenSuites& FileUserDefaults::openSuites() {
    // Never destroyed: a suite may be flushed or opened while the process exits.
    static auto* const open = new OpenSuites();
    return *open;
}

FileUserDefaults::FileUserDefaults(std::string suiteName, std::filesystem::path folder)
    : file_(std::move(folder) / fileNameFor(std::move(suiteName))) {}

FileUserDefaults::~FileUserDefaults() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The writer writes what is still waiting before it ends.
    if (writer_.joinable()) writer_.join();
    writeCurrent();
}

void FileUserDefaults::writeAfterQuietSpell(std::chrono::milliseconds quiet) {
    std::unique_lock lock(mutex_);
    quiet_ = quiet < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero() : quiet;
    if (quiet_ > std::chrono::milliseconds::zero() && !writer_.joinable() && !stopping_) {
        writer_ = std::thread([this] { writerLoop(); });
    }
    // A change waiting for the old spell waits no longer than the new one asks.
    due_ = std::min(due_, std::chrono::steady_clock::now() + quiet_);
    lock.unlock();
    wake_.notify_all();
}

void FileUserDefaults::flush() {
    std::unique_lock lock(mutex_);
    if (written_ == changes_) return;
    if (!writer_.joinable()) {
        lock.unlock();
        writeCurrent();
        return;
    }
    const std::uint64_t wanted = changes_;
    flushUpTo_ = std::max(flushUpTo_, wanted);
    wake_.notify_all();
    writtenOut_.wait(lock, [&] { return written_ >= wanted; });
}

void FileUserDefaults::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool waiting = written_ != changes_;
        const bool due = quiet_ == std::chrono::milliseconds::zero() || std::chrono::steady_clock::now() >= due_;
        if (waiting && (stopping_ || flushUpTo_ > written_ || due)) {
            lock.unlock();
            writeCurrent();
            lock.lock();
            continue;
        }
        if (stopping_) return;
        if (waiting) {
            wake_.wait_until(lock, due_);
        } else {
            wake_.wait(lock);
        }
    }
}

std::filesystem::path FileUserDefaults::defaultFolder() {
    return xdg::configHome() / "Clicktrove";
}

std::shared_ptr<UserDefaults> FileUserDefaults::standard() {
    return suite(standardSuiteName);
}

std::shared_ptr<UserDefaults> FileUserDefaults::suite(const std::string& suiteName) {
    auto fresh = std::make_shared<FileUserDefaults>(suiteName, defaultFolder());
    auto& open = openSuites();
    std::lock_guard lock(open.mutex);
    auto& slot = open.byPath[fresh->path()];
    if (auto existing = slot.lock()) return existing;
    if (suiteName == standardSuiteName) fresh->writeAfterQuietSpell(open.standardQuiet);
    slot = fresh;
    return fresh;
}

void FileUserDefaults::writeStandardAfterQuietSpell(std::chrono::milliseconds quiet) {
    auto& open = openSuites();
    std::lock_guard lock(open.mutex);
    open.standardQuiet = quiet;
    // Wherever it is open, under whatever configuration home it was opened.
    for (const auto& [path, slot] : open.byPath) {
        if (path.filename() != fileNameFor(standardSuiteName)) continue;
        if (auto suite = slot.lock()) suite->writeAfterQuietSpell(quiet);
    }
}

void FileUserDefaults::flushAll() {
    std::vector<std::shared_ptr<FileUserDefaults>> live;
    {
        auto& open = openSuites();
        std::lock_guard lock(open.mutex);
        for (const auto& entry : open.byPath) {
            if (auto suite = entry.second.lock()) live.push_back(std::move(suite));
        }
    }
    // Outside the registry's lock: a write may take a while, and a suite may be opened meanwhile.
    for (const auto& suite : live) suite->flush();
}

std::optional<nlohmann::json> FileUserDefaults::decode(std::string_view text, std::string* error) {
    auto parsed = parseBoundedJson(text, error);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    return parsed;
}

std::string FileUserDefaults::encode(const nlohmann::json& values) {
    if (values.empty()) return "{}\n";
    // One member per line keeps the file readable; indenting nested values as well would make the text grow
    // with the square of their depth.
    std::string text = "{";
    const char* separator = "\n  ";
    for (const auto& [key, value] : values.items()) {
        text.append(separator).append(compact(nlohmann::json(key))).append(": ").append(compact(value));
        separator = ",\n  ";
    }
    return text + "\n}\n";
}

std::optional<nlohmann::json> FileUserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

bool FileUserDefaults::setValue(const std::string& key, const nlohmann::json& value) {
    std::unique_lock lock(mutex_);
    loadLocked();
    values_[key] = value;
    return changedLocked(lock);
}

bool FileUserDefaults::removeValue(const std::string& key) {
    std::unique_lock lock(mutex_);
    loadLocked();
    if (values_.erase(key) == 0) return true;
    return changedLocked(lock);
}

bool FileUserDefaults::changedLocked(std::unique_lock<std::mutex>& lock) {
    ++changes_;
    if (quiet_ == std::chrono::milliseconds::zero()) {
        lock.unlock();
        return writeCurrent();
    }
    // Every further change moves the write on: it comes once the changes stop.
    due_ = std::chrono::steady_clock::now() + quiet_;
    wake_.notify_all();
    const bool held = readProblem_ && readProblem_->kind == FileProblem::Kind::notKept;
    return !writeProblem_ && !held;
}

std::optional<FileProblem> FileUserDefaults::readProblem() const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return readProblem_;
}

std::optional<FileProblem> FileUserDefaults::writeProblem() const {
    std::lock_guard lock(mutex_);
    return writeProblem_;
}

void FileUserDefaults::loadLocked() const {
    if (loaded_) return;
    loaded_ = true;
    const FileRead read = file_.read();
    if (read.status == FileRead::Status::missing) return;
    std::string reason = read.reason;
    if (read.ok()) {
        if (auto parsed = decode(read.contents, &reason)) {
            values_ = std::move(*parsed);
            return;
        }
    }
    // Moved aside at once, so that it is reported once and the next start does not meet it again.
    readProblem_ = file_.keepAside(std::chrono::system_clock::now(), reason);
    if (readProblem_->kind == FileProblem::Kind::keptAside) {
        warn("the settings file " + path().string() + " is unreadable (" + reason + "); it was kept as " +
             readProblem_->keptAs.string());
    } else if (readProblem_->kind == FileProblem::Kind::notKept) {
        warn("the settings file " + path().string() + " is unreadable (" + readProblem_->reason +
             "); changes are not saved");
    } else {
        readProblem_.reset();
    }
}

bool FileUserDefaults::writeCurrent() {
    std::lock_guard fileLock(fileMutex_);
    std::string text;
    std::uint64_t holds = 0;
    {
        std::lock_guard lock(mutex_);
        if (written_ == changes_) return !writeProblem_;
        text = encode(values_);
        holds = changes_;
    }
    // The folder is made by the replace, which names the step that failed.
    std::string reason;
    const bool ok = file_.replace(text, &reason);
    const bool held = file_.held();
    {
        std::lock_guard lock(mutex_);
        written_ = holds;
        if (ok) {
            writeProblem_.reset();
        } else {
            const bool first = !writeProblem_;
            writeProblem_ = FileProblem{FileProblem::Kind::notSaved, path(), {}, reason};
            // Once per run of failures, not at every change (a slider drag saves many times); a file held since
            // the first read was already warned about, with "changes are not saved".
            if (first && !held) warn("cannot save " + path().string() + ": " + reason);
        }
    }
    writtenOut_.notify_all();
    return ok;
}

}  // namespace clicktrove::platform
