/*
 * Filters the client's reports so that an entry reacts only to its own file. Each handler is
 * queued and compares the entry's bare name with the file the client names at that moment, since
 * the signals themselves do not say which file they concern.
 */
#include "filenameitem.h"

#include "printlink.h"

#include <QFileInfo>

namespace {

constexpr int kImageBoxSize = 24;

} // namespace

FileNameItem::FileNameItem(PrintLink *client, const QString &fileName, QObject *parent)
    : ImageProgressBar(parent)
    , m_printLink(client)
    , m_fileName(fileName)
{
    setText(fileName);
    setImageBoxSize(kImageBoxSize);
    // The file in question is asked of the client when the report is handled.
    connect(client, &PrintLink::fileDownloadRangeChanged, this, [this](int min, int max) {
        if (namesFileInTransfer())
            setRange(min, max);
    }, Qt::QueuedConnection);
    connect(client, &PrintLink::fileDownloadProgressChanged, this, [this](int value) {
        if (namesFileInTransfer())
            setProgress(value);
    }, Qt::QueuedConnection);
    // The range values are not used; the report only serves as the moment to check whether this
    // file is being printed.
    connect(client, &PrintLink::buildRangedChanged, this, [this] {
        if (isPrinting())
            setImage(QImage(QStringLiteral(":/private/Black/building.png")));
    }, Qt::QueuedConnection);
    connect(client, &PrintLink::buildFinished, this, [this] {
        if (isPrinting())
            setImage(QImage());
    }, Qt::QueuedConnection);
}

bool FileNameItem::isPrinting() const
{
    // Only the last path component counts: "models/cube.bin" matches an entry named "cube.bin",
    // whatever its folder.
    return QFileInfo(m_printLink->getCurBuildFileName()).fileName() == m_fileName;
}

bool FileNameItem::namesFileInTransfer() const
{
    return QFileInfo(m_printLink->curFileNameForSending()).fileName() == m_fileName;
}
