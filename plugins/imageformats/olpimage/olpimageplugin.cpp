/*
 * Forwards both Qt plugin entry points to the shared codec templates, which are instantiated for
 * OlpImageHandler and do the work.
 */
#include "olpimageplugin.h"

#include "codecplugin.h"
#include "olpimagehandler.h"

QImageIOPlugin::Capabilities OlpImagePlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::capabilities<OlpImageHandler>(device, format);
}

QImageIOHandler *OlpImagePlugin::create(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::create<OlpImageHandler>(device, format);
}
