/*
 * Returns no editor for any index, so views never open one.
 */
#include "filenameitemdelegate.h"

QWidget *FileNameItemDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr;
}
