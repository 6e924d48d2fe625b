#pragma once
// The supports page of the parameter panel: the support shape editor, the manual tools Add,
// Delete and Edit, the automatic-support settings with their run buttons, and "Remove all
// supports". The page keeps no support data: it shows the records it is given and sends every
// edit out as a whole record, every tool change as a mouse-mode name.

#include "autosupportparameter.h"
#include "supportshapepara.h"

#include <QString>
#include <QWidget>

class ArrowToolButton;
class AutoSupportParaEdit;
class QFrame;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class SupportShapeEdit;

class TabSupports : public QWidget {
    Q_OBJECT
public:
    explicit TabSupports(QWidget* parent = nullptr);
    ~TabSupports() override;

    void machineTypeSwitched(const SupportShapePara& shape, const AutoSupportParameter& para);
    // "SupportAdd", "SupportDel" or "SupportEdit".
    QString getUiMode() const;
    void createSupportWidgets();
    void createAutoSupportWidgets();
    void initUI();
    void initConnects();
    void retranslateUi();

signals:
    void ChangeUIMode(QString uimode);
    void DeleteSelectedSupports();
    void AutoSupports();
    void SupportShapeChanged(int type);
    void ChangeSupportShape(const SupportShapePara& shape);
    void ChangeAutoSupportPara(const AutoSupportParameter& para);
    void resetSupportShapePara();
    void resetAutoSupportPara();
    void RemoveAllSupports();

public slots:
    void SetToolSupportAdd();
    void SetToolSupportDelete();
    void SetToolSupportModify();
    void SetSupportShape(const SupportShapePara& shape);
    void SetAutoSupportPara(const AutoSupportParameter& para);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void selectTool(QPushButton* button, const QString& mode);

    QScrollArea* m_scrollArea = nullptr;
    ArrowToolButton* m_shapeHeader = nullptr;
    QPushButton* m_shapeReset = nullptr;
    QVBoxLayout* m_shapeLayout = nullptr;
    QToolButton* m_manualHeader = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_del = nullptr;
    QPushButton* m_edit = nullptr;
    ArrowToolButton* m_autoHeader = nullptr;
    QPushButton* m_autoReset = nullptr;
    QVBoxLayout* m_autoLayout = nullptr;
    QPushButton* m_removeAll = nullptr;
    SupportShapeEdit* m_shapeEdit = nullptr;
    AutoSupportParaEdit* m_autoEdit = nullptr;
    QString m_uiMode = QStringLiteral("SupportAdd");
};
