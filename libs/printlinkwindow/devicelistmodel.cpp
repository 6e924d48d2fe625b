/*
 * Keeps the printers' entries in insertion order and announces each row change to the views.
 * Looking up a device compares what its client reports, so the model stores no addresses of its
 * own. Removing an entry also deletes it, along with its client.
 */
#include "devicelistmodel.h"

#include "printlink.h"

DeviceListModel::DeviceListModel(QObject *parent)
    : ItemListModel<DeviceItem>(parent)
{
}

bool DeviceListModel::addDevice(int row, DeviceItem *item)
{
    if (!item)
        return false;
    // With three entries, row -1 and row 7 both become 3, the append position.
    if (row < 0 || row > m_items.size())
        row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(row, item);
    endInsertRows();
    repaintOnRequest(item);
    return true;
}

int DeviceListModel::indexOfDevice(const QHostAddress &address, quint16 port) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        PrintLink *client = m_items.at(row)->m_printLink;
        if (client->deviceAddr() == address && client->devicePort() == port)
            return row;
    }
    return -1;
}

DeviceItem *DeviceListModel::deviceAt(const QModelIndex &index) const
{
    // Goes through the display role, so an invalid index gives an empty variant and thus a null
    // pointer.
    return index.data(Qt::DisplayRole).value<DeviceItem *>();
}

void DeviceListModel::removeDevice(DeviceItem *item)
{
    if (!item || !m_items.contains(item))
        return;
    // The same item may sit in several rows. With rows 1 and 3, the first pass removes row 1, and
    // the second finds the other at row 2. The item is deleted only when no row refers to it.
    for (int row = m_items.indexOf(item); row >= 0; row = m_items.indexOf(item)) {
        beginRemoveRows(QModelIndex(), row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }
    delete item;
}

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ToolTipRole && holds(index))
        return m_items.at(index.row())->m_printLink->deviceAddr().toString();
    return ItemListModel<DeviceItem>::data(index, role);
}

void DeviceListModel::sort(int, Qt::SortOrder)
{
}
