#pragma once

#include "deviceitem.h"
#include "itemdelegate.h"
#include "printlinkwindow_global.h"

// Paints the device list and renames a printer in place, which only a Ready printer allows.
class PRINTLINKWINDOW_EXPORT DeviceItemDelegate : public ItemDelegate<DeviceItem> {
    Q_OBJECT
public:
    using ItemDelegate<DeviceItem>::ItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Asks the printer for the new name; the entry shows it once the printer has answered.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
