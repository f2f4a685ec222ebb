/*
 * Tests LocalSocketSingleInstance, which guards one instance per socket path: the first claim
 * listens and returns primary, and a later claim connects, hands over its startup identifier to
 * the primary's onActivate and returns handedOver. A socket file with nobody listening is taken
 * over, the file goes when the instance is destroyed, a listener that never answers ends the wait
 * after the given timeout with unanswered, and a path that cannot hold a socket gives unguarded
 * with an error text.
 */
#include "platform/qt/local_socket_single_instance.hpp"
#include "claim_while_serving.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <cstring>
#include <filesystem>
#include <optional>

using namespace std::chrono_literals;
using clicktrove::platform::LocalSocketSingleInstance;
using clicktrove::testing::claimWhileServing;
using Claim = clicktrove::platform::SingleInstance::Claim;

namespace {

class LocalSocketSingleInstanceTest : public clicktrove::testing::TempHomeTest {
protected:
    // Under the test's own runtime folder, so instances of different tests never meet.
    QString socketPath() const {
        return QString::fromStdString((tempHome.runtimeDir() / "org.example.clicktrove.Test.instance").string());
    }
};

TEST_F(LocalSocketSingleInstanceTest, ALaterLaunchHandsOverWithItsStartupIdentifier) {
    LocalSocketSingleInstance first(socketPath(), "", 10s);
    std::optional<std::string> heard;
    first.onActivate = [&](const std::string& startupId) { heard = startupId; };
    ASSERT_EQ(first.claim(nullptr), Claim::primary);
    EXPECT_EQ(QFileInfo(socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0)
        << "only the user's own launches may reach the instance";

    // The empty identifier is checked too: heard must become "" rather than stay unset, so an
    // empty id still counts as an activation.
    for (const std::string id : {"launcher-7_TIME1234", ""}) {
        SCOPED_TRACE(id);
        heard.reset();
        LocalSocketSingleInstance later(socketPath(), id, 10s);
        EXPECT_EQ(claimWhileServing(later), Claim::handedOver);
        EXPECT_EQ(heard, id);
    }
}

TEST_F(LocalSocketSingleInstanceTest, ASocketLeftByACrashedInstanceIsTakenOver) {
    // What a killed instance leaves: the socket file, with nobody listening.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = socketPath().toLocal8Bit();
    // Copying at most size - 1 bytes keeps the last byte of the zeroed address as the terminator.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(socketPath()));

    LocalSocketSingleInstance instance(socketPath(), "", 10s);
    // The refused connect must make the claim replace the file instead of taking it for a running
    // instance.
    EXPECT_EQ(instance.claim(nullptr), Claim::primary);
}

TEST_F(LocalSocketSingleInstanceTest, TheSocketGoesWithTheInstance) {
    {
        LocalSocketSingleInstance first(socketPath(), "", 10s);
        ASSERT_EQ(first.claim(nullptr), Claim::primary);
    }
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    LocalSocketSingleInstance second(socketPath(), "", 10s);
    EXPECT_EQ(second.claim(nullptr), Claim::primary);
}

// A listener that takes the connection but never says "ok" (hung, or not this program).
TEST_F(LocalSocketSingleInstanceTest, AListenerThatDoesNotAnswerEndsTheWaitWithAReason) {
    // Accepts connections but never reads or replies, so the later claim can only end by its own
    // 300 ms timeout.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(socketPath()));
    LocalSocketSingleInstance later(socketPath(), "", 300ms);
    std::string error;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(later.claim(&error), Claim::unanswered);
    // Ten seconds only tells a bounded wait from a hang; it is no speed check.
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_NE(error.find("did not answer"), std::string::npos) << error;
}

TEST_F(LocalSocketSingleInstanceTest, WithoutAFolderForTheSocketNothingIsClaimed) {
    // A plain file where the socket's folder should be, so nothing can be created below it.
    clicktrove::testing::writeFile(tempHome.runtimeDir() / "file", "not a folder");
    LocalSocketSingleInstance instance(
        QString::fromStdString((tempHome.runtimeDir() / "file" / "app.instance").string()), "", 1s);
    std::string error;
    EXPECT_EQ(instance.claim(&error), Claim::unguarded);
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// A path longer than a socket address holds can be neither listened on nor reached: every launch would run as
// the only one. Each says so, by the path's length, instead of a listening error that names nothing.
TEST_F(LocalSocketSingleInstanceTest, APathTooLongForASocketIsToldByItsLength) {
    // A 100-character folder name pushes the full path past the 108 bytes of sun_path, one of
    // which the terminator needs.
    const auto folder = tempHome.runtimeDir() / std::string(100, 'd');
    std::filesystem::create_directories(folder);
    const QString path = QString::fromStdString((folder / "org.example.clicktrove.Test.instance").string());
    // Run twice: the second launch cannot find the first, so it too must report the length and not
    // run as if guarded.
    for (int launch = 0; launch < 2; ++launch) {
        LocalSocketSingleInstance instance(path, "", 1s);
        std::string error;
        EXPECT_EQ(instance.claim(&error), Claim::unguarded);
        EXPECT_NE(error.find("longer than the 107 a socket allows"), std::string::npos) << error;
    }
}

}  // namespace
