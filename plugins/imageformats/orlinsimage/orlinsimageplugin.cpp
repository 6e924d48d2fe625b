/*
 * Answers Qt's questions about this format and creates its handlers, leaving both jobs to the
 * CodecFrame templates with OrlinsImageHandler as their type.
 */
#include "orlinsimageplugin.h"

#include "codecplugin.h"
#include "orlinsimagehandler.h"

QImageIOPlugin::Capabilities OrlinsImagePlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::capabilities<OrlinsImageHandler>(device, format);
}

QImageIOHandler *OrlinsImagePlugin::create(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::create<OrlinsImageHandler>(device, format);
}
