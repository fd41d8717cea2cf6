#include "services/helpfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <array>
#include <string_view>
#include <utility>

#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/safefile.h"
#include "services/shellopen.h"

namespace helpfiles {

namespace {

// The topic names are fixed by the Help buttons of the forms; each one has its own
// page, so that no opener ever has to honour a "#fragment" (several drop it).
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kTopicPages{{
    {"StayThere~", "staythere.html"},
    {"Bone_Collector", "bone-collector.html"},
    {"Bank_Run", "bank-run.html"},
    {"Bed Run", "bed-run.html"},
    {"Advanced_Settings", "advanced-settings.html"},
    {"AutoWoodCut", "woodcutting.html"},
    {"Stat_Ranking", "stat-ranking.html"},
    {"Shotreel", "shotreel.html"},
}};

std::string& helpFileSlot() {
    static std::string file = kContentsPage;
    return file;
}

QString folderPath() { return QString::fromStdString(platform::besideProgram(kHelpFolder)); }

}  // namespace

std::string helpFile() { return helpFileSlot(); }

void setHelpFile(const std::string& file) { helpFileSlot() = file; }

std::string pageForTopic(const std::string& topic) {
    for (const auto& [name, page] : kTopicPages)
        if (name == topic) return std::string(page);
    return kContentsPage;
}

bool extracthelp() {
    const QString folder = folderPath();
    if (!platform::makeRealFolder(folder.toStdString())) return false;
    bool allWritten = true;
    QDirIterator pages(":/help", QDir::Files);
    while (pages.hasNext()) {
        const QString source = pages.next();
        const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
        // Replace, never merge: a page left from an older version must not
        // survive, and a link planted under a page's name is replaced, not followed.
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly) || !platform::writeFileReplacing(target.toStdString(), in.readAll()))
            allWritten = false;
    }
    const QString contents = QDir(folder).filePath(kContentsPage);
    if (!allWritten || platform::fileKind(contents.toStdString()) != platform::FileKind::Regular) return false;
    setHelpFile(contents.toStdString());
    return true;
}

bool showTopic(const std::string& topic) {
    const QString page = QDir(folderPath()).filePath(QString::fromStdString(pageForTopic(topic)));
    if (!QFileInfo::exists(page) && !extracthelp()) {
        platform::MessageRequest request;
        request.kind = platform::DialogKind::Warning;
        request.caption = "Grindolet";
        request.text = "The help pages could not be written beside the program (" + folderPath().toStdString() + ").";
        platform::dialogs().message(request);
        return false;
    }
    return shellopen::openOrTell(QUrl::fromLocalFile(page).toString().toStdString(), shellopen::Kind::File);
}

}  // namespace helpfiles
