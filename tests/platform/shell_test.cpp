// The desktop's shell with a stand-in for the desktop's opener (xdg-open) on
// the PATH: what it is handed, and its exit status read as the answer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include "platform/platform.h"

namespace {

// Replaces PATH for the scope of a test.
class PathOverride {
public:
    explicit PathOverride(const QByteArray& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path); }
    ~PathOverride() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

// Handles events until done() holds or the time is up.
template <typename Done>
void handleEventsUntil(Done done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace

TEST(DesktopShell, TheOpenersExitStatusTellsWhetherAnythingOpenedTheTarget) {
    struct Case {
        const char* what;
        int status;
        bool failed;
    };
    const Case cases[] = {
        {"opened", 0, false},
        {"no handler for it", 3, true},
        {"the handler failed", 4, true},
        {"no such file", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir bin;
        ASSERT_TRUE(bin.isValid());
        const QString handed = bin.filePath("handed");
        QFile opener(bin.filePath("xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\nexit %2\n")
                         .arg(handed)
                         .arg(c.status)
                         .toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const PathOverride path((bin.path() + ":/usr/bin:/bin").toUtf8());

        bool failed = false;
        EXPECT_TRUE(platform::desktopShell().open("https://site.example/page?a=1", [&] { failed = true; }));
        handleEventsUntil([&] { return QFile::exists(handed); }, 10000);
        // Long enough for the opener to have ended after writing.
        handleEventsUntil([&] { return failed; }, c.failed ? 10000 : 1000);
        EXPECT_EQ(failed, c.failed);
        QFile argument(handed);
        ASSERT_TRUE(argument.open(QIODevice::ReadOnly));
        EXPECT_EQ(argument.readAll(), "https://site.example/page?a=1");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the opener's watcher
    }
}

TEST(DesktopShell, WhatCannotBeHandedOverIsRefusedAtOnce) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    {
        // An opener that is there: still no option ever reaches it.
        QFile opener(bin.filePath("xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QString("#!/bin/sh\ntouch '%1'\n").arg(bin.filePath("ran")).toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const PathOverride path(bin.path().toUtf8());
        bool failed = false;
        EXPECT_FALSE(platform::desktopShell().open("--help", [&] { failed = true; }));
        EXPECT_FALSE(platform::desktopShell().open("", [&] { failed = true; }));
        EXPECT_FALSE(failed) << "a refusal is the answer; no late failure follows it";
        EXPECT_FALSE(QFile::exists(bin.filePath("ran")));
    }
    {
        // No opener and no browser on the PATH.
        QTemporaryDir empty;
        const PathOverride path(empty.path().toUtf8());
        const QByteArray browser = qgetenv("BROWSER");
        qunsetenv("BROWSER");
        EXPECT_FALSE(platform::desktopShell().open("https://site.example/page", {}));
        if (!browser.isEmpty()) qputenv("BROWSER", browser);
    }
}
