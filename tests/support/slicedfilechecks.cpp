/*
 * Stresses sliced-file containers through the SlicedFile interface, with no knowledge of a format
 * beyond the regions and byte order passed in. damagedCopy makes repeatable broken input from a
 * seed, and readEverything drives a container opened on such bytes through its reading calls and
 * closes it. checkStepsThroughMetaObject covers the separate path by which a host reports
 * progress.
 */
#include "slicedfilechecks.h"

#include "slicedfile.h"

#include <QBitArray>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>
#include <QtEndian>

#include <algorithm>

namespace OrlTest {

// Regions must be longer than four bytes: in [10, 20) at falls on 10 to 15, so a written word ends
// by byte 18.
QByteArray damagedCopy(const QByteArray &good, const QVector<QPair<int, int>> &regions, quint32 seed,
                       QSysInfo::Endian order)
{
    QRandomGenerator random(seed);
    QByteArray c = good;
    for (int k = 1 + random.bounded(3); k > 0; --k) {
        const QPair<int, int> region = regions[random.bounded(regions.size())];
        const int at = region.first + random.bounded(region.second - region.first - 4);
        if (random.bounded(2)) {
            const quint32 extremes[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, quint32(c.size()),
                                        quint32(c.size() - at), random.generate()};
            const quint32 value = extremes[random.bounded(8)];
            if (order == QSysInfo::LittleEndian)
                qToLittleEndian(value, c.data() + at);
            else
                qToBigEndian(value, c.data() + at);
        } else {
            // The mask is 1 to 255, not 0, so the byte really changes.
            c[at] = char(c[at] ^ char(1 + random.bounded(255)));
        }
    }
    if (random.bounded(4) == 0)
        c.truncate(random.bounded(c.size()));
    return c;
}

bool readEverything(SlicedFile &file, const QString &dir)
{
    file.ReadHeaders(dir);
    QImage image;
    QBitArray bits;
    PerLayerPara para;
    const int n = file.GetLayerCount();
    // A damaged header may claim a huge layer count, so at most four layers are read.
    for (int i = 0; i < std::min(n, 4); ++i) {
        file.GetLayerImage(&image, i);
        file.GetLayerBits(bits, i);
        file.GetPerLayerPara(para, i);
    }
    const bool pastTheEnd = file.GetLayerImage(&image, n);
    if (n <= 4)
        file.ExtractFiles(dir);
    file.GetPreviewImage(image, dir);
    file.ExportMachineFile(dir + "machine.ini");
    file.ExportSliceParaFile(dir + "slice.ini");
    file.ExportPrintInfo(dir + "print.info");
    return file.Close() && !pastTheEnd;
}

void checkStepsThroughMetaObject(SlicedFile &file, const char *privateClass)
{
    QObject *steps = nullptr;
    // The loop has no break: of several matching children the last one is used.
    for (QObject *child : file.GetQObject()->children())
        if (child->metaObject()->indexOfSlot("UpdateSteps(int)") >= 0)
            steps = child;
    QVERIFY2(steps, "no object of the file declares UpdateSteps(int)");
    QCOMPARE(steps->metaObject()->className(), privateClass);
    // This call comes before the check sets its callback, so seen must end up holding 7 without
    // the 4.
    QVERIFY(QMetaObject::invokeMethod(steps, "UpdateSteps", Q_ARG(int, 4)));
    QList<int> seen;
    file.SetStepCallback([&seen](int layer) { seen.append(layer); });
    QVERIFY(QMetaObject::invokeMethod(steps, "UpdateSteps", Q_ARG(int, 7)));
    QCOMPARE(seen, QList<int>({7}));
}

} // namespace OrlTest
