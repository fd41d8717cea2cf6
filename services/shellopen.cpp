/*
 * Hands a page, file, folder or mail address to the desktop shell and warns the user when nothing
 * opens it. The warning names the target as a user would type it. plainTarget turns a "file:" URL
 * into a local path and a "mailto:" URL into the bare address. failureText picks the wording by
 * kind. openOrTell gives the shell one warning closure, which is shown either when the shell
 * refuses at once or when the shell calls it later.
 */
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
    if (text.startsWith("mailto:", Qt::CaseInsensitive)) {
        // mid(7) skips the seven letters of "mailto:" and the part before '?' drops subject and
        // body, so "mailto:a%40b?subject=x" becomes "a@b" once percent-decoded.
        const QString address = text.mid(7).section('?', 0, 0);
        return QUrl::fromPercentEncoding(address.toUtf8()).toStdString();
    }
    return target;
}

std::string failureText(Kind kind, const std::string& target, const std::string& named) {
    const std::string shown = named.empty() ? plainTarget(target) : named;
    switch (kind) {
        case Kind::Page: return "Could not open the web page. Please open it by hand in your web browser:\n\n" + shown;
        case Kind::File: return "Could not open the file. Please open it by hand:\n\n" + shown;
        case Kind::Folder: return "Could not open the folder. Please open it by hand:\n\n" + shown;
        case Kind::Mail: return "Could not start a mail. Please write by hand to:\n\n" + shown;
    }
    return "Could not open " + shown + ".";
}

bool openOrTell(const std::string& target, Kind kind, const std::string& caption, const std::string& shown) {
    // Everything is captured by value because the shell may call this after openOrTell has
    // returned and its arguments are gone.
    auto tell = [kind, target, caption, shown] {
        // A late answer after the program began to end, or on another platform, is no one's business.
        if (!platform::installed() || platform::ending()) return;
        platform::MessageRequest request;
        request.kind = platform::DialogKind::Warning;
        request.caption = caption;
        request.text = failureText(kind, target, shown);
        platform::dialogs().message(request);
    };
    if (platform::shell().open(target, tell)) return true;
    tell();
    return false;
}

}  // namespace shellopen
