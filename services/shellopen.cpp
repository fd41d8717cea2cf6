#include "services/shellopen.h"

#include <QString>
#include <QUrl>

#include "platform/platform.h"

namespace shellopen {

std::string plainTarget(const std::string& target) {
    const QString text = QString::fromStdString(target);
    if (text.startsWith("file:", Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (url.isLocalFile()) return url.toLocalFile().toStdString();
    }
    if (text.startsWith("mailto:", Qt::CaseInsensitive)) return target.substr(7);
    return target;
}

std::string failureText(Kind kind, const std::string& target) {
    const std::string shown = plainTarget(target);
    switch (kind) {
        case Kind::Page: return "Could not open the web page. Please open it by hand in your web browser:\n\n" + shown;
        case Kind::File: return "Could not open the file. Please open it by hand:\n\n" + shown;
        case Kind::Folder: return "Could not open the folder. Please open it by hand:\n\n" + shown;
        case Kind::Mail: return "Could not start a mail. Please write by hand to:\n\n" + shown;
    }
    return "Could not open " + shown + ".";
}

bool openOrTell(const std::string& target, Kind kind, const std::string& caption) {
    auto tell = [kind, target, caption] {
        // A late answer after the program began to end, or on another platform, is no one's business.
        if (!platform::installed() || platform::ending()) return;
        platform::MessageRequest request;
        request.kind = platform::DialogKind::Warning;
        request.caption = caption;
        request.text = failureText(kind, target);
        platform::dialogs().message(request);
    };
    if (platform::shell().open(target, tell)) return true;
    tell();
    return false;
}

}  // namespace shellopen
