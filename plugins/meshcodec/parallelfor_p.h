#pragma once
// The loop both STL readers split their work with.

#include <QFuture>
#include <QMutex>
#include <QVector>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <thread>

namespace ParallelFor {

// The thread budget: the hardware thread count, 2 when the platform does not tell.
inline int threadBudget()
{
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 2 : int(hardware);
}

// Runs work(i, worker) for every i in [0, count) on up to `workers` threads: the calling
// thread (worker 0) and tasks on the global pool (1, 2, ...). afterItem() runs on the calling
// thread after each of its own items. A task that the pool starts late finds nothing left,
// and waiting on one that never started runs it here, so a busy pool delays nothing. The
// first exception of any thread stops the others and is thrown here once all have returned.
template <typename Work, typename AfterItem>
void run(int count, int workers, const Work &work, const AfterItem &afterItem)
{
    workers = std::max(1, std::min(workers, count));
    std::atomic<int> next{0};
    QMutex failureMutex;
    std::exception_ptr failure;
    auto loop = [&](int worker) {
        try {
            for (int i = next++; i < count; i = next++) {
                work(i, worker);
                if (worker == 0)
                    afterItem();
            }
        } catch (...) {
            next = count;
            QMutexLocker lock(&failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    QVector<QFuture<void>> helpers;
    helpers.reserve(workers);
    try {
        for (int worker = 1; worker < workers; ++worker)
            helpers.append(QtConcurrent::run([&loop, worker] { loop(worker); }));
    } catch (const std::bad_alloc &) {
        // Fewer helpers; the work gets done all the same.
    }
    loop(0);
    for (QFuture<void> &helper : helpers)
        helper.waitForFinished();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ParallelFor
