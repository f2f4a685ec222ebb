// Where the one running copy listens for later launches: one socket per display, and a path that a socket can
// have.
#include "app/single_instance_step.hpp"
#include "platform/qt/local_socket_single_instance.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using clicktrove::instanceSocketPath;
using clicktrove::platform::LocalSocketSingleInstance;
using clicktrove::testing::ScopedEnv;
using clicktrove::testing::TempHome;

namespace {

class InstanceSocketPathTest : public ::testing::Test {
protected:
    InstanceSocketPathTest() { std::filesystem::create_directories(home.root() / "tmp"); }

    QString pathOn(const char* display) {
        ScopedEnv env("DISPLAY", display);
        return instanceSocketPath();
    }
    static QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }
    QString runtime() const { return QString::fromStdString(home.runtimeDir().string()); }

    TempHome home;
    // Every folder the program may fall back on lies in the temporary folder: this one goes with the home.
    ScopedEnv tmp{"TMPDIR", (home.root() / "tmp").string()};
};

TEST_F(InstanceSocketPathTest, EachDisplayHasASocketOfItsOwnInTheRuntimeFolder) {
    struct Case {
        const char* display;
        const char* name;
    };
    const Case cases[] = {
        {":214", "org.example.clicktrove.Clicktrove-214.sock"},
        {":215", "org.example.clicktrove.Clicktrove-215.sock"},
        {":0.1", "org.example.clicktrove.Clicktrove-0.sock"},
        {"unix:0", "org.example.clicktrove.Clicktrove-0.sock"},
        {"localhost:10.0", "org.example.clicktrove.Clicktrove-localhost-10.sock"},
        {"", "org.example.clicktrove.Clicktrove.sock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        const QString path = pathOn(c.display);
        EXPECT_EQ(QFileInfo(path).absolutePath(), runtime());
        EXPECT_EQ(nameOf(path), QString::fromLatin1(c.name));
    }
}

// Qt puts a stand-in for an unusable $XDG_RUNTIME_DIR in the temporary folder, which every display shares.
TEST_F(InstanceSocketPathTest, AnUnusableRuntimeFolderStillGivesEachDisplayItsOwnSocket) {
    clicktrove::testing::writeFile(home.root() / "runtime-file", "not a folder");
    ScopedEnv runtimeIsAFile("XDG_RUNTIME_DIR", (home.root() / "runtime-file").string());
    const QString on214 = pathOn(":214");
    const QString on215 = pathOn(":215");
    EXPECT_NE(on214, on215);
    EXPECT_TRUE(QFileInfo(on214).absolutePath().startsWith(QDir::tempPath())) << on214.toStdString();
}

// A temporary folder with a short path, as /tmp is on a desktop (the test's own lies deep down); removed after.
class ShortTemporaryFolder {
public:
    ShortTemporaryFolder() {
        std::string name = "/tmp/ct-XXXXXX";
        if (::mkdtemp(name.data()) != nullptr) path_ = name;
        env_ = std::make_unique<ScopedEnv>("TMPDIR", path_.string());
    }
    ~ShortTemporaryFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
    std::unique_ptr<ScopedEnv> env_;
};

TEST_F(InstanceSocketPathTest, ARuntimeFolderTooLongForASocketGivesWayToAPrivateFolderWhosePathFits) {
    ShortTemporaryFolder shortTmp;
    const std::filesystem::path deep = home.root() / std::string(120, 'r');
    std::filesystem::create_directories(deep);
    ::chmod(deep.c_str(), 0700);
    ScopedEnv longRuntime("XDG_RUNTIME_DIR", deep.string());
    const QString path = pathOn(":214");
    EXPECT_LE(QFile::encodeName(path).size(), LocalSocketSingleInstance::kMaxSocketPathBytes) << path.toStdString();
    EXPECT_EQ(nameOf(path), QStringLiteral("org.example.clicktrove.Clicktrove-214.sock"));
    const QFileInfo folder(QFileInfo(path).absolutePath());
    EXPECT_EQ(folder.absolutePath(), QDir::tempPath());
    EXPECT_EQ(folder.ownerId(), ::geteuid());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    // Made by someone else, or open to others, the folder is not taken: the long path stays and the claim says why.
    ::chmod(folder.absoluteFilePath().toLocal8Bit().constData(), 0755);
    EXPECT_EQ(QFileInfo(pathOn(":214")).absolutePath(), QString::fromStdString(deep.string()));
}

}  // namespace
