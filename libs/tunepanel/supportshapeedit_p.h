#pragma once
// The "Shape Edit" section of the supports tab: the preset radios, a painted silhouette of the
// support and four pages for the sub-records of the shape. Choosing a preset only announces its
// index; the keeper of the records answers with the record to show. Editing a value announces
// the whole edited record.

#include "supportshapepara.h"

#include <QImage>
#include <QList>
#include <QWidget>

class BottomShapePage;
class MidShapePage;
class QAction;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class RaftShapePage;
class TopShapePage;

class SupportShapeEdit : public QWidget {
    Q_OBJECT
public:
    explicit SupportShapeEdit(QWidget* parent = nullptr);
    ~SupportShapeEdit() override;

    void setSupportShape(const SupportShapePara& shape);
    const QImage& previewImage() const { return m_preview; }

signals:
    void SupportShapeChanged(int type);
    void ChangeSupportShape(const SupportShapePara& shape);

public slots:
    void ToggleLightRadio(bool checked);
    void ToggleMediumRadio(bool checked);
    void ToggleHeavyRadio(bool checked);
    void onChangeShape();
    void drawSupportShape();
    void TopShapeChanged(const TopSupportShape& top);
    void MidShapeParaChanged(const MidSupportShape& para);
    void BottShapeParaChanged(const BottSupportShape& bottpara);
    void RaftShapeParaChanged(const RaftSupportShape& para);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    // After a page edit: the new silhouette, then the whole record.
    void announceEdit();

    QLabel* m_shapeLabel = nullptr;
    QRadioButton* m_light = nullptr;
    QRadioButton* m_medium = nullptr;
    QRadioButton* m_heavy = nullptr;
    QStackedWidget* m_pages = nullptr;
    TopShapePage* m_top = nullptr;
    MidShapePage* m_mid = nullptr;
    BottomShapePage* m_bottom = nullptr;
    RaftShapePage* m_raft = nullptr;
    QImage m_preview;
    SupportShapePara m_shape;
    QList<QToolButton*> m_pageButtons;
    QList<QAction*> m_pageActions;
};
