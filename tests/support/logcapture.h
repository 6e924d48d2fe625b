#pragma once
// Collects the messages a library writes while the capture lives, with the debug output of one
// logging category switched on, so that a test can check what was and what was not reported.
// Messages from worker threads are collected too.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace OrlTest {

class LogCapture {
public:
    // category is the logging category whose debug messages are switched on, e.g. "orl.solidkit".
    explicit LogCapture(const QString &category);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // The number of collected lines that contain part.
    int count(const QString &part) const;

private:
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace OrlTest
