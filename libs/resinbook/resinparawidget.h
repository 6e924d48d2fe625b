#pragma once
// The form of one resin record: type, price with currency, bottle volume, layer thickness,
// exposures, off time, bottom layers, lift and retract values and anti-aliasing. Setting a
// record emits nothing; every edit emits the whole changed record. The edit slots are virtual so
// that derived forms can add their own reaction to each edit (they call the base first).

#include "resinpara.h"

#include <QWidget>

class QStringListModel;
namespace Ui {
class ResinParaWidget;
}

class ResinParaWidget : public QWidget {
    Q_OBJECT
public:
    explicit ResinParaWidget(QWidget* parent = nullptr);
    ~ResinParaWidget() override;

    void setResinPara(const ResinPara& p);
    // Items are decimal anti-alias counts.
    void setAntiList(const QStringList& items);
    void setCurrSymList(const QStringList& items);
    void setValidator();

signals:
    // The stored (English) name of the chosen type.
    void resinTypeChanged(const QString& restype);
    void resinParaChanged(const ResinPara& para);

public slots:
    // Items are stored names; the box shows their translations.
    void setTypeList(QStringList items);
    void setResinType(const QString& type);

    virtual void PushResinType(const QString& text);
    virtual void PushResinPrice();
    virtual void PushResinPriceSymbol(int index);
    virtual void PushResinVolume();
    virtual void PushLayerThickness();
    virtual void PushNormalExpTime();
    virtual void PushOffTime();
    virtual void PushBottTime();
    virtual void PushBottLayers();
    virtual void PushZLiftDistance();
    virtual void PushZLiftSpeed();
    virtual void PushZRetractSpeed();
    virtual void PushAntiAlias(int index);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    Ui::ResinParaWidget* ui = nullptr;
    ResinPara resinPara;
    QStringListModel* typeModel = nullptr;
    QStringListModel* currencyModel = nullptr;
    QStringListModel* antiModel = nullptr;
};
