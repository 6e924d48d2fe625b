/*
 * Holds a list of file entries that is replaced as a whole, trimmed by index or name, and sorted
 * on request. New entries keep the order they are given in until sort() runs. Sorting reorders the
 * pointers in place and moves persistent indexes along, so selections stay on their files.
 */
#include "filenamelistmodel.h"

#include <QVector>

#include <algorithm>
#include <utility>

FileNameListModel::FileNameListModel(QObject *parent)
    : ItemListModel<FileNameItem>(parent)
{
}

void FileNameListModel::setItems(const QList<FileNameItem *> &items)
{
    beginResetModel();
    const QList<FileNameItem *> old = std::exchange(m_items, items);
    endResetModel();
    // Deleted once no view can ask for them any more; an entry handed in again stays.
    for (FileNameItem *item : old) {
        if (!items.contains(item))
            delete item;
    }
    for (FileNameItem *item : items)
        repaintOnRequest(item);
}

int FileNameListModel::indexOfFileName(const QString &name) const
{
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [&](const FileNameItem *item) { return item->m_fileName == name; });
    return found == m_items.cend() ? -1 : int(found - m_items.cbegin());
}

bool FileNameListModel::removeItem(const QModelIndex &index)
{
    // An index that fails this check changes nothing and is reported as false.
    if (!holds(index))
        return false;
    deleteRow(index.row());
    return true;
}

bool FileNameListModel::removeFileName(const QString &name)
{
    const int row = indexOfFileName(name);
    if (row < 0)
        return false;
    deleteRow(row);
    return true;
}

bool FileNameListModel::insertRows(int, int, const QModelIndex &)
{
    return false;
}

void FileNameListModel::sort(int, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Pairs each entry with its old row, which is needed below to move the persistent indexes.
    QList<std::pair<FileNameItem *, int>> rows;
    rows.reserve(m_items.size());
    for (int row = 0; row < m_items.size(); ++row)
        rows.append({m_items.at(row), row});
    const bool ascending = order == Qt::AscendingOrder;
    std::sort(rows.begin(), rows.end(), [ascending](const auto &a, const auto &b) {
        const bool aPrinting = a.first->isPrinting();
        // Checked before the direction is applied, so the printed file leads in descending order
        // too.
        if (aPrinting != b.first->isPrinting())
            return aPrinting;
        // Descending swaps the operands instead of negating the result, because std::sort needs
        // equal names to compare false both ways. Entries with equal names may change places.
        return ascending ? a.first->m_fileName < b.first->m_fileName : b.first->m_fileName < a.first->m_fileName;
    });

    // Maps old rows to new ones. For b, c, a sorted ascending, the pairs become (a,2), (b,0),
    // (c,1), which gives newRowOf = 1, 2, 0; an index on c moves from row 1 to row 2.
    QVector<int> newRowOf(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        m_items[row] = rows.at(row).first;
        newRowOf[rows.at(row).second] = row;
    }
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &old : persistent)
        moved << index(newRowOf.at(old.row()));
    // Must come before layoutChanged(), when views start using their persistent indexes again.
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
