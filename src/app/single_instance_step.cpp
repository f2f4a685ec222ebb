#include "app/single_instance_step.hpp"

#include "app/clicktrove_app.hpp"
#include "build_config.hpp"
#include "platform/qt/dbus_single_instance.hpp"
#include "platform/qt/local_socket_single_instance.hpp"
#include "platform/qt/x11_startup_notification.hpp"
#include "platform/single_instance_chain.hpp"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace clicktrove {

namespace {
std::string startupIdOfThisLaunch() {
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    return id != nullptr ? std::string(id) : std::string();
}

// The X display the launch shows its window on, as a part of a file name: ":0.0" and ":0" are one display (the
// screen number is no part of it), "localhost:10.0" another ("localhost-10"). Empty without a display.
QString displayPart() {
    QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) return {};
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon);
    if (dot >= 0) display.truncate(dot);
    // "unix:0" names the local socket, as ":0" does.
    const QString host = display.left(colon) == QLatin1String("unix") ? QString() : display.left(colon);
    QString part = host.isEmpty() ? display.mid(colon + 1) : host + QLatin1Char('-') + display.mid(colon + 1);
    for (QChar& c : part) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.')) c = QLatin1Char('_');
    }
    return part;
}

// A folder of the user's own beside the temporary files, for a runtime folder whose path leaves no room for
// the socket's name: made private, and refused when someone else made it first or opened it to others.
QString privateShortFolder(std::string* problem) {
    const QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/clicktrove-") +
                                                QString::number(static_cast<qulonglong>(::geteuid())));
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        *problem = "cannot create " + folder.toStdString() + ": " + std::strerror(errno);
        return {};
    }
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0) {
        *problem = folder.toStdString() + " is not a private folder of this user";
        return {};
    }
    return QFile::decodeName(folder);
}

}  // namespace

QString instanceSocketPath() {
    // One running copy per display: the runtime folder is the user's, shared by every display the user has
    // open (and where $XDG_RUNTIME_DIR is unusable, Qt's stand-in in the temporary folder is shared too), so
    // the display is part of the name. A launch on another display never hands over to a copy it cannot see.
    const QString display = displayPart();
    // ".sock" rather than a longer ending: the display's part must still leave the path within a socket's
    // length under a runtime folder of some depth.
    const QString name = QStringLiteral(CLICKTROVE_APP_ID) +
                         (display.isEmpty() ? QString() : QLatin1Char('-') + display) + QStringLiteral(".sock");
    // $XDG_RUNTIME_DIR, or the private folder Qt makes in its place (with a warning) where it is unusable.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString inRuntime = runtime.isEmpty() ? QString() : QDir(runtime).filePath(name);
    const auto fits = [](const QString& path) {
        return QFile::encodeName(path).size() <= platform::LocalSocketSingleInstance::kMaxSocketPathBytes;
    };
    if (inRuntime.isEmpty() || fits(inRuntime)) return inRuntime;
    std::string problem;
    const QString shortFolder = privateShortFolder(&problem);
    if (shortFolder.isEmpty()) return inRuntime;  // the claim says why the long path cannot serve
    const QString inShortFolder = QDir(shortFolder).filePath(name);
    return fits(inShortFolder) ? inShortFolder : inRuntime;
}

namespace {}  // namespace

std::unique_ptr<platform::SingleInstance> makeSingleInstance() {
    const std::string startupId = startupIdOfThisLaunch();
    std::vector<std::unique_ptr<platform::SingleInstance>> links;
    links.push_back(
        std::make_unique<platform::DBusSingleInstance>(QStringLiteral(CLICKTROVE_APP_ID), startupId, kHandoverTimeout));
    links.push_back(
        std::make_unique<platform::LocalSocketSingleInstance>(instanceSocketPath(), startupId, kHandoverTimeout));
    return std::make_unique<platform::SingleInstanceChain>(std::move(links));
}

std::optional<int> claimSingleInstance(platform::SingleInstance& instance, std::ostream& messages) {
    std::string error;
    switch (instance.claim(&error)) {
        case platform::SingleInstance::Claim::primary:
            return std::nullopt;
        case platform::SingleInstance::Claim::handedOver:
            return 0;
        case platform::SingleInstance::Claim::unanswered:
            messages << "clicktrove: Clicktrove is already running but did not come forward (" << error
                     << "); end it or wait for it, then start Clicktrove again\n";
            return 1;
        case platform::SingleInstance::Claim::unguarded:
            messages << "clicktrove: cannot make sure that only one Clicktrove runs (" << error
                     << "); starting anyway\n";
            return std::nullopt;
    }
    return std::nullopt;
}

void showMainWindowOnLaterLaunch(platform::SingleInstance& instance, ClicktroveApp& app) {
    instance.onActivate = [&app](const std::string& startupId) {
        app.showMainWindow();
        platform::completeStartupNotification(startupId);
    };
}

}  // namespace clicktrove
