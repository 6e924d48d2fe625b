#pragma once
// What every codec plugin does with its handler: capabilities by format key (lower case) or,
// without a key, by content; create() hands out a new handler.

#include <QIODevice>
#include <QImageIOPlugin>

namespace CodecFrame {

template <class Handler>
QImageIOPlugin::Capabilities capabilities(QIODevice *device, const QByteArray &format)
{
    if (format.toLower() == QByteArray(Handler::kTraits.key).toLower())
        return QImageIOPlugin::CanRead | QImageIOPlugin::CanWrite;
    if (!format.isEmpty() || !device || !device->isOpen() || !device->isReadable())
        return {};
    Handler probe;
    probe.setDevice(device);
    return probe.canRead() ? QImageIOPlugin::CanRead : QImageIOPlugin::Capabilities();
}

template <class Handler>
QImageIOHandler *create(QIODevice *device, const QByteArray &format)
{
    auto *handler = new Handler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}

} // namespace CodecFrame
