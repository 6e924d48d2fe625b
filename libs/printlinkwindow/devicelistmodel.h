#pragma once

#include "deviceitem.h"
#include "itemlistmodel.h"
#include "printlinkwindow_global.h"

#include <QHostAddress>

// The printers of the network window in the order they were added. The model owns the items
// and with them each printer's client and upload queue.
class PRINTLINKWINDOW_EXPORT DeviceListModel : public ItemListModel<DeviceItem> {
    Q_OBJECT
public:
    explicit DeviceListModel(QObject *parent);

    // A row below 0 or past the end appends; false for a null item.
    bool addDevice(int row, DeviceItem *item);
    // The first row whose client talks to this address and port, or -1.
    int indexOfDevice(const QHostAddress &address, quint16 port) const;
    DeviceItem *deviceAt(const QModelIndex &index) const;
    // Takes the item's rows out and deletes the item.
    void removeDevice(DeviceItem *item);
    const QList<DeviceItem *> &deviceItems() const { return m_items; }

    QVariant data(const QModelIndex &index, int role) const override;
    // The rows keep the order in which they were added.
    void sort(int column, Qt::SortOrder order) override;
};
