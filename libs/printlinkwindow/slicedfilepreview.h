#pragma once

#include "printlinkwindow_global.h"

#include <QImage>
#include <QString>

// The preview picture stored in a sliced file of the olk family, read straight from the file
// (little-endian): null when the file cannot be opened or its preview section does not hold
// the picture it announces.
PRINTLINKWINDOW_EXPORT QImage readSlicedFilePreview(const QString &path);
