/*
 * Forwards both Qt plugin entry points to the shared codec templates, instantiated for
 * OlkPreviewHandler, and keeps no state of its own.
 */
#include "olkpreviewplugin.h"

#include "codecplugin.h"
#include "olkpreviewhandler.h"

QImageIOPlugin::Capabilities OlkPreviewPlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::capabilities<OlkPreviewHandler>(device, format);
}

QImageIOHandler *OlkPreviewPlugin::create(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::create<OlkPreviewHandler>(device, format);
}
