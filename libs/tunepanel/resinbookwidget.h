#pragma once
// "Resin Book", the frameless dialog that keeps the list of resin templates: the built-in types
// and the user's own on the left, the values of the picked template on the right. The dialog
// stores nothing; every action leaves as a signal, and the settings object that keeps the
// template files answers with the record or the lists to show.

#include "resinpara.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QSplitter;
class ResinEmendateWidget;
class ResinParaWidget;

class ResinBookWidget : public QDialog {
    Q_OBJECT
public:
    explicit ResinBookWidget(QWidget* parent = nullptr);
    ~ResinBookWidget() override;

    void setResinList(const QStringList& factoryTypes, const QStringList& customTypes);
    void retranslateUi();

signals:
    void resinTempTypeClicked(QString resType);
    void resinTempTypeAdded(QString resType);
    void resinTempTypeDeleted(QString resType);
    void resinTempParaChanged(ResinPara para);
    void resinTempParaReset(QString resinType);

public slots:
    void resinTempTypeLoaded(ResinPara para);
    void resinTempTypeListChanged(QStringList deflist, QStringList customlist);

protected:
    void changeEvent(QEvent* event) override;

private:
    ResinParaWidget* m_editor = nullptr;
    ResinEmendateWidget* m_list = nullptr;
    QSplitter* m_splitter = nullptr;
    QLabel* m_status = nullptr;
};
