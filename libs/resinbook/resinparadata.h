#pragma once
// A resin record as twelve editable display rows and back, the data behind ResinParaModel.
// Rows: 0 price, 1 currency index, 2 volume, 3 layer height, 4 normal exposure, 5 off time,
// 6 bottom exposure, 7 bottom layers, 8 lift height, 9 lift speed, 10 retract speed,
// 11 anti-alias index.

#include "resinpara.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

struct ResinParaData {
    ResinParaData();

    ResinPara para;             // the record behind the rows
    QVariantList rows;          // empty or the twelve display values
    QString* paraPath = nullptr;  // not owned: the template file saved after an edit, or none

    // Rows from *p, then updateData(); para keeps its own type and bounds.
    void setData(const ResinPara* p);
    // para's price, currency, volume, slicing values and anti-alias count from the rows.
    ResinPara updateData();
    ResinPara getData();
    void initData();
    QVariant at(int row) const;
    int modelCount() const;
    // The row takes the value, para follows, and an attached path gets the record saved.
    void setIndexData(int row, const QVariant& value);
    // The caller keeps the string alive while it is attached.
    void setParaPath(QString* path);
};
