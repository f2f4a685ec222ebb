#include "platform/file_user_defaults.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using clicktrove::platform::FileUserDefaults;
using clicktrove::testing::readFile;
using clicktrove::testing::TempHomeTest;
using nlohmann::json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Longer than any test runs: a write that comes before the flush came from something other than the spell.
constexpr auto kNeverDue = std::chrono::hours(1);

// Every save ends in one rename onto the suite's file; the kernel queues each one as a "moved to" event on the
// folder by the time the rename returns, so the events read after a flush are exactly the saves so far.
class SaveWatch {
public:
    SaveWatch(const fs::path& folder, std::string name) : name_(std::move(name)) {
        fs::create_directories(folder);
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
    }
    ~SaveWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;

    bool ok() const { return fd_ >= 0; }

    // The saves since the last call, without waiting.
    int takeSaves() { return drain(); }

    // Waits for the next save; false when none came within the timeout (which is a failure, not a speed check).
    bool waitForSave(std::chrono::milliseconds timeout) {
        pollfd pfd{fd_, POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (drain() > 0) return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= 0ms) return false;
            ::poll(&pfd, 1, static_cast<int>(left.count()));
        }
    }

private:
    int drain() {
        int saves = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return saves;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name) ++saves;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::string name_;
    int fd_ = -1;
};

}  // namespace

class FileUserDefaultsQuietSpellTest : public TempHomeTest {
protected:
    void TearDown() override { FileUserDefaults::writeStandardAfterQuietSpell(0ms); }

    fs::path folder() const { return tempHome.configHome() / "Clicktrove"; }
    fs::path file(const std::string& suite) const { return folder() / (suite + ".json"); }
    json onDisk(const std::string& suite) const { return json::parse(readFile(file(suite))); }
};

// A slider dragged across: every step is seen at once, none reaches the disk until the changes stop, and then
// the file is written once, with the last step.
TEST_F(FileUserDefaultsQuietSpellTest, ABurstOfChangesIsSeenAtOnceAndWrittenOnceWithTheLastValue) {
    SaveWatch saves(folder(), "drag.json");
    ASSERT_TRUE(saves.ok());
    FileUserDefaults defaults("drag", folder());
    defaults.setValue("kept", "as it was");
    defaults.flush();
    ASSERT_EQ(saves.takeSaves(), 1);

    defaults.writeAfterQuietSpell(kNeverDue);
    for (int step = 1; step <= 32; ++step) {
        EXPECT_TRUE(defaults.setValue("radius", step));
        EXPECT_EQ(defaults.integer("radius"), step) << "readers see each step at once";
    }
    defaults.removeValue("kept");
    EXPECT_FALSE(defaults.value("kept"));
    EXPECT_EQ(saves.takeSaves(), 0) << "nothing is written while the changes go on";
    EXPECT_EQ(onDisk("drag"), (json{{"kept", "as it was"}}));

    defaults.flush();
    EXPECT_EQ(saves.takeSaves(), 1);
    EXPECT_EQ(onDisk("drag"), (json{{"radius", 32}}));
    defaults.flush();
    EXPECT_EQ(saves.takeSaves(), 0) << "nothing waits, so nothing is written again";
}

TEST_F(FileUserDefaultsQuietSpellTest, TheLastValueReachesTheDiskOnceTheChangesStop) {
    SaveWatch saves(folder(), "spell.json");
    ASSERT_TRUE(saves.ok());
    FileUserDefaults defaults("spell", folder());
    defaults.writeAfterQuietSpell(20ms);
    for (int step = 1; step <= 32; ++step) defaults.setValue("radius", step);
    // On a busy machine the burst may be split by a pause; whatever the writes, the last one holds the last step.
    json last;
    while (last != json{{"radius", 32}}) {
        ASSERT_TRUE(saves.waitForSave(30s)) << "the waiting change was never written";
        last = onDisk("spell");
    }
    EXPECT_EQ(FileUserDefaults("spell", folder()).integer("radius"), 32);
}

// The suite going away (the program ending) takes no change with it, whether the change was a new value, a
// removal, or came from a quiet spell that is over before the destructor runs.
TEST_F(FileUserDefaultsQuietSpellTest, DestructionWritesWhatIsStillWaiting) {
    {
        FileUserDefaults defaults("ending", folder());
        defaults.setValue("gone", true);
        defaults.writeAfterQuietSpell(kNeverDue);
        defaults.setValue("volume", 0.25);
        defaults.removeValue("gone");
        EXPECT_EQ(onDisk("ending"), (json{{"gone", true}}));
    }
    EXPECT_EQ(onDisk("ending"), (json{{"volume", 0.25}}));
}

// What the quit does: every suite open in the process writes what waits, the program's own included, also one
// opened again after it was let go.
TEST_F(FileUserDefaultsQuietSpellTest, FlushingAllWritesEveryOpenSuiteAndTheStandardOneKeepsItsSpell) {
    FileUserDefaults::writeStandardAfterQuietSpell(kNeverDue);
    auto standard = FileUserDefaults::standard();
    auto named = FileUserDefaults::suite("com.example.private");
    static_cast<FileUserDefaults&>(*named).writeAfterQuietSpell(kNeverDue);
    standard->setValue("lastConfig", "just before quit");
    named->setValue("key", "private");
    EXPECT_FALSE(fs::exists(file("Clicktrove")));
    EXPECT_FALSE(fs::exists(file("com.example.private")));

    FileUserDefaults::flushAll();
    EXPECT_EQ(onDisk("Clicktrove"), (json{{"lastConfig", "just before quit"}}));
    EXPECT_EQ(onDisk("com.example.private"), (json{{"key", "private"}}));

    standard.reset();
    auto reopened = FileUserDefaults::standard();
    reopened->setValue("lastConfig", "after reopening");
    EXPECT_EQ(onDisk("Clicktrove")["lastConfig"], "just before quit") << "the reopened suite waits as well";
    FileUserDefaults::flushAll();
    EXPECT_EQ(onDisk("Clicktrove")["lastConfig"], "after reopening");

    FileUserDefaults::writeStandardAfterQuietSpell(0ms);
    reopened->setValue("lastConfig", "at once");
    EXPECT_EQ(onDisk("Clicktrove")["lastConfig"], "at once") << "no spell writes each change before returning";
}

// A write that fails off the caller's thread is not lost from view: the flush tells the problem, and the next
// change says that the file is not being written.
TEST_F(FileUserDefaultsQuietSpellTest, AFailedWriteIsToldToTheNextChange) {
    testing::internal::CaptureStderr();
    {
        FileUserDefaults defaults("blocked", folder());
        ASSERT_TRUE(defaults.setValue("key", 1));
        defaults.writeAfterQuietSpell(kNeverDue);
        // A folder in the file's place: no save can replace it, not even as root.
        fs::remove(file("blocked"));
        clicktrove::testing::writeFile(file("blocked") / "in-the-way", "x");
        EXPECT_TRUE(defaults.setValue("key", 2)) << "nothing is known to fail yet";
        defaults.flush();
        ASSERT_TRUE(defaults.writeProblem().has_value());
        EXPECT_EQ(defaults.writeProblem()->file, file("blocked"));
        EXPECT_FALSE(defaults.setValue("key", 3));
        EXPECT_EQ(defaults.integer("key"), 3) << "the process keeps the value";

        fs::remove_all(file("blocked"));
        defaults.flush();
        EXPECT_FALSE(defaults.writeProblem().has_value());
        EXPECT_TRUE(defaults.setValue("key", 4));
    }
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("cannot save"), std::string::npos) << warnings;
    EXPECT_EQ(onDisk("blocked"), (json{{"key", 4}}));
}

// Changes, reads and flushes from several threads at once, with the writer thread writing between them: no
// change is lost and the file ends with every one of them.
TEST_F(FileUserDefaultsQuietSpellTest, ChangesReadsAndFlushesFromSeveralThreadsLoseNothing) {
    auto defaults = std::make_unique<FileUserDefaults>("threads", folder());
    defaults->writeAfterQuietSpell(1ms);
    constexpr int threads = 4;
    constexpr int perThread = 50;
    std::atomic<bool> done{false};
    std::thread flusher([&] {
        while (!done.load()) defaults->flush();
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const std::string key = std::to_string(t) + "_" + std::to_string(i);
                defaults->setValue(key, i);
                EXPECT_EQ(defaults->integer(key), i);
                if (i % 10 == 0) defaults->writeAfterQuietSpell(std::chrono::milliseconds(i % 3));
            }
        });
    }
    for (auto& w : workers) w.join();
    done = true;
    flusher.join();
    defaults.reset();
    EXPECT_EQ(onDisk("threads").size(), static_cast<std::size_t>(threads * perThread));
}
