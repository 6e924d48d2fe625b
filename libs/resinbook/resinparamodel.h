#pragma once
// A resin record as a list model for Qt's item views: twelve editable rows (see ResinParaData).
// Every edit updates the record and, with a path attached, saves it as a resin template.

#include "resinparadata.h"

#include <QAbstractListModel>

class ResinParaModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ResinParaModel(QObject* parent = nullptr);
    ResinParaModel(const ResinPara& para, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    ResinPara getResinPara();
    // The caller keeps the string alive while it is attached.
    void setParaPath(QString* path);
    void setResinPara(const ResinPara& para);

private:
    bool isEditableCell(const QModelIndex& index, int role) const;
    ResinParaData m_data;
};
