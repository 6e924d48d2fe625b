/*
 * Runs an in-place rename through a line edit: the editor is filled from the client's name, and
 * the edited text goes to the client instead of the model. The list entry changes later, when
 * DeviceItem handles the client's answer.
 */
#include "deviceitemdelegate.h"

#include "printlink.h"

#include <QLineEdit>

QWidget *DeviceItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    const DeviceItem *item = itemAt(index);
    // Returning no editor makes the view drop the edit, so the other functions never see an editor
    // for a printer that was not Ready when editing began.
    if (!item || item->m_printLink->getState() != PrintLink::Ready)
        return nullptr;
    return new QLineEdit(parent);
}

void DeviceItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (const DeviceItem *item = itemAt(index); line && item)
        line->setText(item->m_printLink->OrlinName());
}

void DeviceItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (const DeviceItem *item = itemAt(index); line && item)
        item->m_printLink->setOrlinName(line->text());
}

void DeviceItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
