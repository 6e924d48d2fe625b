#pragma once
// The layer-image files of one folder in natural order (a name ending in _2 before one ending
// in _10), with the position of the file being shown.

#include "layerview_global.h"

#include <QString>
#include <QStringList>

class LAYERVIEW_EXPORT SlicedImageNavigate {
public:
    // Lists the folder of path, unless it is the folder listed already; the index moves to
    // path's file, or before the first when the list does not hold it.
    void UpdateImageList(QString path);
    // False at either end of the list.
    bool GetNextImage(QString &path);
    bool GetPrevImage(QString &path);

    const QStringList &GetImageNameList() const { return mImageNames; }
    QString GetImagePathDir() { return mFolder; }
    int GetIndex() const { return mIndex; }

private:
    QString mFolder;
    QStringList mImageNames;
    int mIndex = 0;
};
