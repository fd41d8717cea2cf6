// Waiting on a test's child process for what it prints.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

// Reads the child's standard output until what has appeared in it; fails,
// with the child's errors, when the child ends or prints nothing more for
// timeout_ms first. What is read is gone from the child's output.
inline ::testing::AssertionResult waitForOutput(QProcess& child, const QByteArray& what, int timeout_ms = 20000) {
    QByteArray seen;
    for (;;) {
        seen += child.readAllStandardOutput();
        if (seen.contains(what)) return ::testing::AssertionSuccess();
        if (!child.waitForReadyRead(timeout_ms))
            return ::testing::AssertionFailure()
                   << "the child never printed \"" << what.toStdString()
                   << "\"; its errors: " << child.readAllStandardError().toStdString();
    }
}

}  // namespace testsupport
