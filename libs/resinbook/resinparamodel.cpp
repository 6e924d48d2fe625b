/*
 * Presents one resin record to Qt item views as a flat, single-column list: reads and edits pass
 * the same cell check, then go on to the row store m_data, which keeps the record in step with its
 * rows.
 */
#include "resinparamodel.h"

ResinParaModel::ResinParaModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

ResinParaModel::ResinParaModel(const ResinPara& para, QObject* parent)
    : QAbstractListModel(parent)
{
    m_data.setData(&para);
}

int ResinParaModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, being a row itself, has no children.
    return parent.isValid() ? 0 : m_data.modelCount();
}

QVariant ResinParaModel::data(const QModelIndex& index, int role) const
{
    return isEditableCell(index, role) ? m_data.at(index.row()) : QVariant();
}

bool ResinParaModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isEditableCell(index, role))
        return false;
    m_data.setIndexData(index.row(), value);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

ResinPara ResinParaModel::getResinPara()
{
    return m_data.getData();
}

void ResinParaModel::setParaPath(QString* path)
{
    m_data.setParaPath(path);
}

void ResinParaModel::setResinPara(const ResinPara& para)
{
    // All rows change together, so a reset is announced instead of single cell changes; views drop
    // their old indexes.
    beginResetModel();
    m_data.setData(&para);
    endResetModel();
}

bool ResinParaModel::isEditableCell(const QModelIndex& index, int role) const
{
    return index.isValid() && index.model() == this && index.column() == 0 && index.row() >= 0 &&
           index.row() < m_data.modelCount() && (role == Qt::DisplayRole || role == Qt::EditRole);
}
