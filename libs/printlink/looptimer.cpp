#include "looptimer.h"

LoopTimer::LoopTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    // Expiries are handled on a later pass of the event loop, never inside timeout().
    connect(&m_timer, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(this, [this, run = m_run] { expire(run); }, Qt::QueuedConnection);
    });
}

void LoopTimer::setLoopCount(int loopCount)
{
    m_loopCount = loopCount;
}

void LoopTimer::start(int loopDuration)
{
    ++m_run;
    m_loopDuration = loopDuration;
    m_loopIndex = 1;
    m_timer.start(loopDuration);
}

void LoopTimer::stop()
{
    ++m_run;
    m_timer.stop();
}

void LoopTimer::expire(quint64 run)
{
    if (run != m_run)
        return;
    if (m_loopIndex >= m_loopCount) {
        ++m_run;
        emit finished();
        return;
    }
    // The handlers of loopFinished run while the timer is stopped; the next period starts after.
    emit loopFinished(m_loopIndex);
    if (run != m_run)
        return;
    ++m_loopIndex;
    m_timer.start(m_loopDuration);
}
