#include "slicedimagenavigate.h"

#include "layerviewlog_p.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

void SlicedImageNavigate::UpdateImageList(QString path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    if (folder.absolutePath() == mFolder) {
        qCDebug(lcLayerView) << mFolder << folder.dirName();
        return;
    }
    mFolder = folder.absolutePath();
    mImageNames.clear();
    QStringList names = folder.entryList({QStringLiteral("*.orlinImg")}, QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    // Qt's C-locale collator compares code points and ignores the numeric mode.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    const QString opened = QFileInfo(path).fileName();
    for (const QString &name : names)
        mImageNames.append(mFolder + QLatin1Char('/') + name);
    // A file of another type is not listed: stepping then starts at the first listed file, and
    // an index left over from the last folder cannot point past this list.
    mIndex = names.indexOf(opened);
}

bool SlicedImageNavigate::GetNextImage(QString &path)
{
    if (mImageNames.isEmpty() || mIndex + 1 >= mImageNames.size())
        return false;
    path = mImageNames.at(++mIndex);
    return true;
}

bool SlicedImageNavigate::GetPrevImage(QString &path)
{
    if (mImageNames.isEmpty() || mIndex <= 0)
        return false;
    path = mImageNames.at(--mIndex);
    return true;
}
