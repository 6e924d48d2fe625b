#include "mappedread_p.h"

#include <QFile>

#include <atomic>
#include <mutex>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#define ORL_GUARDED_MAPPING 1
#endif

#ifdef ORL_GUARDED_MAPPING
namespace {

// The mapped ranges being read, for the signal handler: it may run on any thread at any
// moment, so it finds them without locks. A read claims a slot, then publishes its range by
// its begin (set after its end, cleared before the slot is given back).
struct Guarded {
    std::atomic<bool> claimed{false};
    std::atomic<quintptr> begin{0};
    std::atomic<quintptr> end{0};
    std::atomic<bool> lost{false};
};
constexpr int kSlots = 64;
Guarded gGuarded[kSlots];
quintptr gPageSize = 4096;
struct sigaction gPrevious;

void onBusError(int number, siginfo_t *info, void *context)
{
    const quintptr address = quintptr(info->si_addr);
    for (Guarded &g : gGuarded) {
        const quintptr begin = g.begin.load(std::memory_order_acquire);
        if (!begin || address < begin || address >= g.end.load(std::memory_order_acquire))
            continue;
        // A page of zeros where the vanished one was; the faulting read then goes on.
        void *page = reinterpret_cast<void *>(address & ~(gPageSize - 1));
        if (mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            break;
        g.lost.store(true, std::memory_order_release);
        return;
    }
    // Not a page of ours: what would have happened without this handler.
    if (gPrevious.sa_flags & SA_SIGINFO) {
        gPrevious.sa_sigaction(number, info, context);
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(number);
    } else {
        // The faulting access repeats on return and ends the program as it would have.
        signal(number, SIG_DFL);
    }
}

bool installHandler()
{
    static bool installed = false;
    static std::once_flag once;
    std::call_once(once, [] {
        gPageSize = quintptr(sysconf(_SC_PAGESIZE));
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        installed = sigaction(SIGBUS, &action, &gPrevious) == 0;
    });
    return installed;
}

int claimSlot()
{
    if (!installHandler())
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        bool taken = false;
        if (gGuarded[i].claimed.compare_exchange_strong(taken, true, std::memory_order_acq_rel))
            return i;
    }
    return -1;
}

} // namespace
#endif

MappedRead::MappedRead(QFile *file, qint64 size) : mFile(file)
{
#ifdef ORL_GUARDED_MAPPING
    // A read that cannot be guarded is not mapped: the file is then read into memory.
    mSlot = claimSlot();
    if (mSlot < 0)
        return;
    Guarded &g = gGuarded[mSlot];
    g.lost.store(false, std::memory_order_relaxed);
    mAddress = size > 0 ? file->map(0, size) : nullptr;
    if (!mAddress) {
        g.claimed.store(false, std::memory_order_release);
        mSlot = -1;
        return;
    }
    g.end.store(quintptr(mAddress) + quintptr(size), std::memory_order_relaxed);
    g.begin.store(quintptr(mAddress), std::memory_order_release);
#else
    mAddress = size > 0 ? file->map(0, size) : nullptr;
#endif
}

MappedRead::~MappedRead()
{
    release();
}

void MappedRead::release()
{
    if (!mAddress)
        return;
#ifdef ORL_GUARDED_MAPPING
    Guarded &g = gGuarded[mSlot];
    mLost = g.lost.load(std::memory_order_acquire);
    // Unpublished before unmapping: the addresses may be mapped again by anyone.
    g.begin.store(0, std::memory_order_release);
    g.claimed.store(false, std::memory_order_release);
    mSlot = -1;
#endif
    mFile->unmap(mAddress);
    mAddress = nullptr;
}

bool MappedRead::lost() const
{
#ifdef ORL_GUARDED_MAPPING
    if (mAddress)
        return gGuarded[mSlot].lost.load(std::memory_order_acquire);
#endif
    return mLost;
}
