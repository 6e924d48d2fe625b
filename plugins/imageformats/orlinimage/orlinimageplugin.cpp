/*
 * Both plugin entry points hand the device and format on to the shared CodecFrame templates,
 * instantiated here for OrlinImageHandler.
 */
#include "orlinimageplugin.h"

#include "codecplugin.h"
#include "orlinimagehandler.h"

QImageIOPlugin::Capabilities OrlinImagePlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::capabilities<OrlinImageHandler>(device, format);
}

QImageIOHandler *OrlinImagePlugin::create(QIODevice *device, const QByteArray &format) const
{
    return CodecFrame::create<OrlinImageHandler>(device, format);
}
