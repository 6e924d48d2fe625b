/*
 * Forwards both Qt plugin entry points to the shared codec templates, which are instantiated for
 * OlkImageHandler and do the work.
 */
#include "olkimageplugin.h"

#include "codecplugin.h"
#include "olkimagehandler.h"

QImageIOPlugin::Capabilities OlkImagePlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::capabilities<OlkImageHandler>(device, format);
}

QImageIOHandler *OlkImagePlugin::create(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::create<OlkImageHandler>(device, format);
}
