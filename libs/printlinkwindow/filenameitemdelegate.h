#pragma once

#include "filenameitem.h"
#include "itemdelegate.h"
#include "printlinkwindow_global.h"

// Paints the printer's files and the waiting list; file entries are not edited in place.
class PRINTLINKWINDOW_EXPORT FileNameItemDelegate : public ItemDelegate<FileNameItem> {
    Q_OBJECT
public:
    using ItemDelegate<FileNameItem>::ItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};
