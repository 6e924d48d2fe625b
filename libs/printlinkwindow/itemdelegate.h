#pragma once
// What the list delegates share: an entry that holds one of the window's items paints itself
// and gives its own size hint; anything else is left to the base class.

#include <QStyledItemDelegate>

template <class Item>
class ItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (const Item *item = itemAt(index))
            item->paint(painter, option);
        else
            QStyledItemDelegate::paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (const Item *item = itemAt(index))
            return item->sizeHint();
        return QStyledItemDelegate::sizeHint(option, index);
    }

protected:
    static Item *itemAt(const QModelIndex &index) { return index.data(Qt::DisplayRole).value<Item *>(); }
};
