/*
 * Forwards Qt's capability query and handler request to the CodecFrame templates, with
 * OrlinsPreviewHandler as the type that sets the codec apart.
 */
#include "orlinspreviewplugin.h"

#include "codecplugin.h"
#include "orlinspreviewhandler.h"

QImageIOPlugin::Capabilities OrlinsPreviewPlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::capabilities<OrlinsPreviewHandler>(device, format);
}

QImageIOHandler *OrlinsPreviewPlugin::create(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::create<OrlinsPreviewHandler>(device, format);
}
