#pragma once
// Internals of the filament engine: its diagnostics (switch them on with
// QT_LOGGING_RULES="orl.extrudo.debug=true") and the one way it spreads independent per-layer
// work over Qt's global thread pool.

#include <QLoggingCategory>
#include <QVector>
#include <QtConcurrent>

#include <numeric>

Q_DECLARE_LOGGING_CATEGORY(lcExtrudo)

// Calls body(i) for every i from 0 to count - 1 and returns when all calls are done; the calls
// must not depend on each other. The pool's threads sleep while they wait, which matters on a
// machine that is busy with other work.
template <typename Body>
void forEachIndex(int count, Body body)
{
    QVector<int> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    QtConcurrent::blockingMap(indices, [&body](int i) { body(i); });
}
