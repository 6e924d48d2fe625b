/*
 * Connects Qt's image plugin interface to the preview codec: the format query and handler creation
 * both go through templates instantiated for OrlinPreviewHandler.
 */
#include "orlinpreviewplugin.h"

#include "codecplugin.h"
#include "orlinpreviewhandler.h"

QImageIOPlugin::Capabilities OrlinPreviewPlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::capabilities<OrlinPreviewHandler>(device, format);
}

QImageIOHandler *OrlinPreviewPlugin::create(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::create<OrlinPreviewHandler>(device, format);
}
