#pragma once
// Shared checks of the sliced-file container tests.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QSysInfo>
#include <QVector>

class SlicedFile;

namespace OrlTest {

// A copy of good with one to three words inside the given [begin, end) regions set to extreme
// values (in the container's byte order) or bytes flipped, and one time in four cut short at a
// random place. The same seed gives the same damage.
QByteArray damagedCopy(const QByteArray &good, const QVector<QPair<int, int>> &regions, quint32 seed,
                       QSysInfo::Endian order);

// Runs every reading operation of an opened container, writing any exports into dir: each has
// to fail or succeed without crashing, hanging or allocating from a garbage count. False when
// a layer past the last one could be read or the file would not close.
bool readEverything(SlicedFile &file, const QString &dir);

// Hosts reach a file's step callback through the meta-object system: the file's private object,
// of class privateClass, declares the slot UpdateSteps(int) and calls the callback set last.
// Records a test failure when it does not.
void checkStepsThroughMetaObject(SlicedFile &file, const char *privateClass);

} // namespace OrlTest
