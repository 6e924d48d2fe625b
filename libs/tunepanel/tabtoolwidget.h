#pragma once
// The parameter panel at the right of the main window: a settings page and a supports page
// behind two tab buttons. It holds no parameter data: the shell's setters go to the page that
// shows the record, and every signal of both pages is relayed under the panel's own name, so the
// shell connects to this one object. Switching tabs announces the mouse mode: "Normal" for the
// settings page, the supports page's current tool for the supports page.

#include "autoconfigslicepara.h"
#include "autosupportparameter.h"
#include "lcdmachine.h"
#include "resinpara.h"
#include "supportshapepara.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QAction;
class QStackedWidget;
class QToolButton;
class TabSettings;
class TabSupports;

class TabToolWidget : public QWidget {
    Q_OBJECT
public:
    explicit TabToolWidget(QWidget* parent = nullptr);
    ~TabToolWidget() override;

    TabSettings* settingsPage() const { return m_settings; }
    TabSupports* supportsPage() const { return m_supports; }

signals:
    void resinTypeChanged(QString resType);
    void resinParaChanged(ResinPara para);
    void resinParaReset(ResinPara para);
    void autoConfigParaChanged(AutoConfigSlicePara para);
    void MachineSettingsChanged(LcdMachine machine);
    void MachineSettingsReset(LcdMachine& machine);
    void ChangeUIMode(QString uimode);
    void DeleteSelectedSupports();
    void RemoveSeletedNodeAllSupports();
    void AutoSupports();
    void SupportShapeChanged(int type);
    void ChangeSupportShape(SupportShapePara shape);
    void ChangeAutoSupportPara(AutoSupportParameter para);
    void resetSupportShapePara();
    void resetAutoSupportPara();

public slots:
    void SetMachine(LcdMachine machine);
    void SetResinPara(ResinPara para);
    void SetAutoConfigPara(AutoConfigSlicePara para);
    void SetResinTypeList(QStringList resinList);
    void SetSupportShape(SupportShapePara shape);
    void SetAutoSupportPara(AutoSupportParameter para);
    void SetToolSupportAdd();
    void SetToolSupportModify();
    void SetToolSupportDelete();
    void OnChangeTab();
    void retranslateUi();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* m_settingButton = nullptr;
    QToolButton* m_supportsButton = nullptr;
    QStackedWidget* m_stack = nullptr;
    TabSettings* m_settings = nullptr;
    TabSupports* m_supports = nullptr;
    QList<QAction*> mTabActions;
    QList<QToolButton*> mTabButtons;
};
