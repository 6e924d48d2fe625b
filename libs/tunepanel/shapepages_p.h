#pragma once
// The four pages of the support shape editor, one per sub-record of SupportShapePara: the
// contact tip and top section, the middle column, the base with its lower contact, and the raft.
// Each shows its sub-record with the widgets' signals blocked and emits the whole sub-record on
// every value change. Choice boxes show translated names and store the English ones.

#include "supportshapepara.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QVBoxLayout;

// The rows all pages share: labels and widgets built from a table, texts set again on a change
// of language in the page's own translation context.
class ShapePageBase : public QWidget {
public:
    ShapePageBase(const char* context, QWidget* parent);
    // The pages add only records and pointers to their own children: silencing here covers them.
    ~ShapePageBase() override;

protected:
    QDoubleSpinBox* addSpinBox(const char* labelName, const char* text, const char* boxName, double min = 0,
                               double max = 99.99, double step = 1);
    QComboBox* addComboBox(const char* labelName, const char* text, const char* boxName, const QStringList& names,
                           bool plainView);
    void addLine(const char* name);
    void finish();
    void retranslate();
    void changeEvent(QEvent* event) override;
    void select(QComboBox* box, const QStringList& names, const QString& stored) const;
    static void show(QDoubleSpinBox* box, float value);
    // Stores entry i of the name list; an index no entry has (-1 from a box being emptied)
    // stores nothing and answers false.
    static bool pick(const QStringList& names, int i, QString& field);

    QVBoxLayout* m_layout = nullptr;

private:
    const char* m_context;
    QList<QPair<QLabel*, const char*>> m_labels;
    QList<QPair<QComboBox*, const QStringList*>> m_choices;
};

class TopShapePage : public ShapePageBase {
    Q_OBJECT
public:
    explicit TopShapePage(QWidget* parent = nullptr);
    void setShapePara(const TopSupportShape& para);

signals:
    void TopShapeChanged(const TopSupportShape& topshape);

public slots:
    void OnSupport_Contact_AttachType_Change(int type);
    void OnSupport_Top_Penetration_Changed(double value);
    void OnSupport_Contact_Diameter_Change(double value);
    void OnSupport_Top_AttachType_Changed(int type);
    void OnSupport_Top_Diameter_Changed(double value);
    void OnSupport_Top_Length_Changed(double value);
    void OnSupport_Top_Angle_Changed(double value);

private:
    TopSupportShape m_para;
    QComboBox* m_contactShape;
    QDoubleSpinBox* m_contactDepth;
    QDoubleSpinBox* m_contactDiameter;
    QComboBox* m_shape;
    QDoubleSpinBox* m_diameter;
    QDoubleSpinBox* m_length;
    QDoubleSpinBox* m_angle;
};

class MidShapePage : public ShapePageBase {
    Q_OBJECT
public:
    explicit MidShapePage(QWidget* parent = nullptr);
    void setShapePara(const MidSupportShape& para);

signals:
    void MidShapeParaChanged(const MidSupportShape& para);

public slots:
    void OnSupport_Mid_AttachType_Changed(int value);
    void OnSupport_Mid_Diameter_Changed(double value);

private:
    MidSupportShape m_para;
    QComboBox* m_shape;
    QDoubleSpinBox* m_diameter;
    QDoubleSpinBox* m_length;
};

class BottomShapePage : public ShapePageBase {
    Q_OBJECT
public:
    explicit BottomShapePage(QWidget* parent = nullptr);
    void setShapePara(const BottSupportShape& para);

signals:
    void BottShapeParaChanged(const BottSupportShape& bottpara);

public slots:
    void OnSupport_Bottom_AttachType_Changed(int type);
    void OnSupport_Bottom_Diameter_Changed(double value);
    void OnSupport_Bottom_Thickness_Changed(double value);
    void OnSupport_Contact_Shape_Changed(int type);
    void OnSupport_Contact_Diameter_Changed(double value);
    void OnSupport_Contact_Penetration_Changed(double value);

private:
    BottSupportShape m_para;
    QComboBox* m_shape;
    QDoubleSpinBox* m_diameter;
    QDoubleSpinBox* m_thickness;
    QComboBox* m_contactShape;
    QDoubleSpinBox* m_contactDiameter;
    QDoubleSpinBox* m_contactDepth;
};

class RaftShapePage : public ShapePageBase {
    Q_OBJECT
public:
    explicit RaftShapePage(QWidget* parent = nullptr);
    void setShapePara(const RaftSupportShape& para);

signals:
    void RaftShapeParaChanged(const RaftSupportShape& para);

public slots:
    void OnSupport_Raft_AttachType_Changed(int type);
    void OnSupport_Raft_Thickness_Changed(double value);
    void OnSupport_Raft_Inner_Changed(double value);
    void OnSupport_Raft_Angle_Changed(double value);

private:
    RaftSupportShape m_para;
    QComboBox* m_shape;
    QDoubleSpinBox* m_thickness;
    QDoubleSpinBox* m_inner;
    QDoubleSpinBox* m_angle;
};
