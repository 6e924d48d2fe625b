/*
 * Turns layer pictures held in memory into a real container file by playing the slicer's part.
 * write picks the plugin by file suffix, puts the machine file, slice settings and layer pictures
 * into a temporary folder, then tells the plugin where they are and lets it pack them. That folder
 * is removed on return, so WriteFile has to be done with it by then.
 */
#include "slicedfixtures.h"

#include "autoconfigsliceparafile.h"
#include "lcdmachinefile.h"
#include "pluginhost.h"
#include "slicedfile.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

namespace OrlTest {

void SlicedFixture::addLayers(int count, const QRect &rect)
{
    for (int i = 0; i < count; ++i) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::black);
        // The temporary painter ends with this statement, so nothing is painting on the image when
        // it is copied into the list.
        QPainter(&image).fillRect(rect, Qt::white);
        layers.append(image);
    }
}

bool SlicedFixture::write(const QString &path) const
{
    QSharedPointer<SlicedFile> file = PluginHost::createFile<SlicedFileInterface>(QFileInfo(path).suffix());
    QTemporaryDir dir;
    if (!file || !dir.isValid() || !file->Open(path, QIODevice::WriteOnly))
        return false;
    // The trailing slash matters, because file names are appended directly to this string.
    const QString folder = dir.path() + QLatin1Char('/');
    LcdMachine machine = LcdMachineTypes[0];
    machine.xRes = width;
    machine.yRes = height;
    machine.xyPixel = pitchUm;
    AutoConfigSlicePara para;
    para.para.layerHeight = layerHeight;
    para.para.normalExpTime = normalExpTime;
    para.para.bottLayers = bottLayers;
    para.para.antiCount = 1;
    if (!LcdMachineFile::Write(folder + "machine.mac", machine)
        || !AutoConfigSliceParaFile::Write(folder + "slice.para", para))
        return false;
    for (int i = 0; i < layers.size(); ++i) {
        // The plugin chooses the layer file names, so that it finds the pictures again in
        // WriteFile.
        QImageWriter writer(folder + file->GetLayerFileName(i));
        writer.setQuality(1);
        if (!writer.write(layers.at(i)))
            return false;
    }
    QImage preview(120, 90, QImage::Format_RGB32);
    preview.fill(QColor(40, 160, 200));
    file->SetPreviewImage(preview);
    file->SetMachineFile(folder + "machine.mac");
    file->SetSliceParaFile(folder + "slice.para");
    file->SetLayerCount(layers.size());
    return file->WriteFile(folder);
}

int litPixels(const QImage &layer)
{
    const QImage grey = layer.convertToFormat(QImage::Format_Grayscale8);
    int lit = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        // The comparison adds 0 or 1, so a grey of 1 counts the same as a grey of 255.
        for (int x = 0; x < grey.width(); ++x)
            lit += line[x] != 0;
    }
    return lit;
}

} // namespace OrlTest
