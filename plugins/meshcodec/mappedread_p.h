#pragma once
// A file mapped whole for reading. Another program may truncate the file meanwhile (an
// exporter rewriting it as it is opened); the pages past its new end are then taken out of the
// mapping, and touching one raises SIGBUS, which would end the program with the user's scene.
// While a MappedRead is mapped, such a page reads as zeros instead and the read counts as
// lost, so that the reader refuses its result. Where pages cannot be replaced so (not a Unix
// system), the mapping is as unguarded as any other.

#include <QtGlobal>

class QFile;

class MappedRead {
public:
    // Maps the first size bytes of the open file; data() is null when the file system cannot
    // map it.
    MappedRead(QFile *file, qint64 size);
    ~MappedRead();
    MappedRead(const MappedRead &) = delete;
    MappedRead &operator=(const MappedRead &) = delete;

    const char *data() const { return reinterpret_cast<const char *>(mAddress); }
    // Unmaps before the end of the read, once the bytes are no longer needed.
    void release();
    // Whether a page of the file vanished while it was mapped; still known after release().
    bool lost() const;

private:
    QFile *mFile;
    uchar *mAddress = nullptr;
    int mSlot = -1;
    bool mLost = false;
};
