#pragma once
// What the device list and the file lists share: a list model of entries that paint
// themselves. The model owns its entries, hands each out as a QVariant holding its pointer,
// and repaints the row of an entry that asks for it.

#include <QAbstractListModel>
#include <QList>
#include <QVariant>

template <class Item>
class ItemListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    ~ItemListModel() override { qDeleteAll(m_items); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_items.size();
    }

    QModelIndex sibling(int row, int column, const QModelIndex &index) const override
    {
        if (!index.isValid() || column != 0 || row < 0 || row >= m_items.size())
            return QModelIndex();
        return createIndex(row, 0);
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!holds(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        return QVariant::fromValue(m_items.at(index.row()));
    }

    // Puts another entry into a row; the one it replaces is neither deleted nor disconnected.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        Item *item = value.canConvert<Item *>() ? value.value<Item *>() : nullptr;
        // A null entry would be painted and saved as if it were one.
        if (!holds(index) || (role != Qt::DisplayRole && role != Qt::EditRole) || !item)
            return false;
        m_items[index.row()] = item;
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
        return QAbstractListModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
            | Qt::ItemIsDropEnabled;
    }

    Qt::DropActions supportedDropActions() const override
    {
        return QAbstractListModel::supportedDropActions() | Qt::MoveAction;
    }

    // A row that leaves the model (a drag moving it out included) takes its entry with it:
    // an entry left alive would keep its client talking to the printer.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        if (count < 1 || row < 0 || row + count > rowCount(parent))
            return false;
        beginRemoveRows(QModelIndex(), row, row + count - 1);
        const QList<Item *> removed = m_items.mid(row, count);
        m_items.erase(m_items.begin() + row, m_items.begin() + row + count);
        endRemoveRows();
        qDeleteAll(removed);
        return true;
    }

protected:
    bool holds(const QModelIndex &index) const
    {
        return index.isValid() && index.row() >= 0 && index.row() < m_items.size();
    }

    // The row is looked up when the request arrives, so it stays right after other rows moved.
    void repaintOnRequest(Item *item)
    {
        QObject::connect(item, &Item::requirRepaint, this, [this, item] {
            const int row = m_items.indexOf(item);
            if (row >= 0)
                emit dataChanged(index(row), index(row), {Qt::DisplayRole, Qt::EditRole});
        });
    }

    // Takes one row out and deletes its entry.
    void deleteRow(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        Item *item = m_items.takeAt(row);
        endRemoveRows();
        delete item;
    }

    QList<Item *> m_items;
};
