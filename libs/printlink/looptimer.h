#pragma once

#include "printlink_global.h"

#include <QObject>
#include <QTimer>

// Repeats one timing period loopCount times: loopFinished(i) after each period but the
// last, finished() after the last. The printer client restarts it for every datagram it
// sends and resends on loopFinished, giving up on finished.
class PRINTLINK_EXPORT LoopTimer : public QObject {
    Q_OBJECT
public:
    explicit LoopTimer(QObject *parent = nullptr);

signals:
    void finished();
    void loopFinished(int loopIndex);

public slots:
    void setLoopCount(int loopCount);
    void start(int loopDuration);
    void stop();

private:
    void expire(quint64 run);

    int m_loopCount = 1;
    int m_loopDuration = 0;
    int m_loopIndex = 1;
    // Bumped by start() and stop(): an expiry still queued from an earlier run carries an
    // older number and is dropped.
    quint64 m_run = 0;
    QTimer m_timer;
};
