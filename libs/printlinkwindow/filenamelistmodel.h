#pragma once

#include "filenameitem.h"
#include "itemlistmodel.h"
#include "printlinkwindow_global.h"

// A list of printer files (a printer folder, or the files waiting for upload). The model owns
// its entries; the window replaces them wholesale and takes single ones out by name.
class PRINTLINKWINDOW_EXPORT FileNameListModel : public ItemListModel<FileNameItem> {
    Q_OBJECT
public:
    explicit FileNameListModel(QObject *parent);

    // Deletes the entries held so far and shows these instead.
    void setItems(const QList<FileNameItem *> &items);
    // The first row of this name, or -1.
    int indexOfFileName(const QString &name) const;
    bool removeItem(const QModelIndex &index);
    // Takes out the first row of this name only.
    bool removeFileName(const QString &name);

    // Rows come from the printer's listings only.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // The file being printed first, the rest by name (UTF-16 code units, case-sensitive).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};
