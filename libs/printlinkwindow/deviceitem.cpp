/*
 * Ties one list entry to one PrintLink client by connecting the client's signals to the entry's
 * image, text, range and progress. The entry starts with the offline icon and the client's current
 * name, then changes as reports arrive. Connection results and rename answers are queued, so they
 * are handled on a later pass of the event loop.
 */
#include "deviceitem.h"

#include "printlink.h"

namespace {

constexpr int kImageBoxSize = 32;

QImage stateIcon(const char *name)
{
    return QImage(QStringLiteral(":/private/Black/%1.png").arg(QLatin1String(name)));
}

} // namespace

DeviceItem::DeviceItem(PrintLink *client, QObject *parent)
    : ImageProgressBar(parent)
    , m_printLink(client)
    , m_fileListDownload(client, nullptr)
{
    // Deleting the entry now deletes the client too. The upload queue is a member without a parent
    // and is destroyed first, before QObject deletes the children.
    client->setParent(this);
    setText(client->OrlinName());
    setImage(stateIcon("offLine"));
    setImageBoxSize(kImageBoxSize);

    connect(client, &PrintLink::buildRangedChanged, this, &ImageProgressBar::setRange);
    connect(client, &PrintLink::buildProgressChanged, this, &ImageProgressBar::setProgress);
    connect(client, &PrintLink::stateChanged, this, [this](PrintLink::PrintLinkState state) {
        // Busy, Paused and uploading keep the icon the printer had.
        switch (state) {
        case PrintLink::OffLine:
            setImage(stateIcon("offLine"));
            break;
        case PrintLink::Ready:
            setImage(stateIcon("onLine"));
            break;
        case PrintLink::Building:
            setImage(stateIcon("building"));
            break;
        case PrintLink::Busy:
        case PrintLink::Paused:
        case PrintLink::FileDowloading:
            break;
        }
    });
    // A failed connection also sets the name; only the icon depends on the result.
    connect(client, &PrintLink::netConnected, this, [this](bool succeed, const QString &orlinName) {
        setImage(stateIcon(succeed ? "onLine" : "offLine"));
        setText(orlinName);
    }, Qt::QueuedConnection);
    // The name the client holds now, whether or not the rename went through.
    connect(client, &PrintLink::response_setName, this, [this] { setText(m_printLink->OrlinName()); },
            Qt::QueuedConnection);
}
