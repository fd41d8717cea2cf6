#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>

namespace platform {

namespace {
std::string userFile(QStandardPaths::StandardLocation location, const char* fallback, const std::string& name) {
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty()) folder = QDir::homePath() + fallback;
    return (folder + "/Grindolet/").toStdString() + name;
}

std::string& overrideDir() {
    static std::string dir;
    return dir;
}

std::string executableDir() {
    const std::string exe = executablePath();
    if (exe.empty()) return std::filesystem::current_path().string();
    return std::filesystem::path(exe).parent_path().string();
}
}  // namespace

std::string executablePath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string programDir() {
    if (!overrideDir().empty()) return overrideDir();
    static const std::string dir = [] {
        std::string exeDir = executableDir();
        if (QFileInfo(QString::fromStdString(exeDir)).isWritable()) return exeDir;
        QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (data.isEmpty()) data = QDir::homePath() + "/.local/share/grindolet";
        QDir().mkpath(data);
        return data.toStdString();
    }();
    return dir;
}

void setProgramDir(const std::string& dir) { overrideDir() = dir; }

std::string findNoCase(const std::string& dir, const std::string& name) {
    QDir d(QString::fromStdString(dir));
    const QString wanted = QString::fromStdString(name);
    if (d.exists(wanted)) return d.filePath(wanted).toStdString();
    for (const QString& entry : d.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) return d.filePath(entry).toStdString();
    }
    return d.filePath(wanted).toStdString();
}

std::string besideProgram(const std::string& name) { return findNoCase(programDir(), name); }

std::string userConfigFile(const std::string& name) {
    return userFile(QStandardPaths::GenericConfigLocation, "/.config", name);
}

std::string userDataFile(const std::string& name) {
    return userFile(QStandardPaths::GenericDataLocation, "/.local/share", name);
}

}  // namespace platform
