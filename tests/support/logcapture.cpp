/*
 * Routes Qt's messages into the list of the living capture through one global handler. The pointer
 * to that list is shared between threads, so the mutex guards both the pointer and the list.
 */
#include "logcapture.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace OrlTest {

namespace {

// One capture at a time; the handler may run on any thread.
QMutex s_mutex;
QStringList *s_lines = nullptr;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&s_mutex);
    if (s_lines)
        s_lines->append(message);
}

} // namespace

LogCapture::LogCapture(const QString &category)
{
    QLoggingCategory::setFilterRules(category + QStringLiteral(".debug=true"));
    {
        QMutexLocker lock(&s_mutex);
        s_lines = &m_lines;
    }
    m_previous = qInstallMessageHandler(&collect);
}

LogCapture::~LogCapture()
{
    // The handler goes back before the pointer is cleared. A call still running on another thread
    // then finds either the living list or null, never a destroyed one.
    qInstallMessageHandler(m_previous);
    {
        QMutexLocker lock(&s_mutex);
        s_lines = nullptr;
    }
    QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&s_mutex);
    return m_lines;
}

int LogCapture::count(const QString &part) const
{
    const QStringList collected = lines();
    return int(std::count_if(collected.cbegin(), collected.cend(),
                             [&](const QString &line) { return line.contains(part); }));
}

} // namespace OrlTest
