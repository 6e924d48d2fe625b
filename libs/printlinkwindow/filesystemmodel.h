#pragma once

#include "printlinkwindow_global.h"

#include <QFileSystemModel>
#include <QTemporaryDir>

// The local file list: a file-system model whose sliced files show their preview picture as
// tool tip. The pictures go into a folder of the model's own, removed with it.
class PRINTLINKWINDOW_EXPORT FileSystemModel : public QFileSystemModel {
public:
    explicit FileSystemModel(QObject *parent);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Where the preview of this file is written: the base name, for the reader, and a hash
    // of the absolute path, so that "a.olk" and "a.olp" or one name in two folders differ.
    QString previewPath(const QString &filePath) const;

private:
    QTemporaryDir m_previewDir;
};
