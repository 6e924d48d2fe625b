#pragma once
// The "Automatic Support" section of the supports tab: style, hollow model, angle, density and
// minimum length of an automatic run, and the "Fill" and "Platform" buttons that start one. The
// record goes out whole on every change, and before every run request.

#include "autosupportparameter.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

class AutoSupportParaEdit : public QWidget {
    Q_OBJECT
public:
    explicit AutoSupportParaEdit(QWidget* parent = nullptr);
    ~AutoSupportParaEdit() override;

    void setAutoSupportPara(const AutoSupportParameter& para);
    // The run buttons are off while supports are being edited by hand.
    void setUiMode(const QString& mode);

signals:
    void AutoSupport();
    void ChangeAutoSupportPara(const AutoSupportParameter& para);

public slots:
    void PushAutoSupportAngle();
    void PushAutoSupportDensity();
    void PushAutoSupportDistance();
    void PushAutoSupportStyle(int type);
    void PushHollowRadioButton();
    void AutoFillSupport();
    void AutoPlatformSupport();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    AutoSupportParameter m_para;
    QRadioButton* m_hollow = nullptr;
    QLabel* m_typeLabel = nullptr;
    QComboBox* m_type = nullptr;
    QPushButton* m_fill = nullptr;
    QPushButton* m_platform = nullptr;
    QLabel* m_angleLabel = nullptr;
    QDoubleSpinBox* m_angle = nullptr;
    QLabel* m_densityLabel = nullptr;
    QDoubleSpinBox* m_density = nullptr;
    QLabel* m_minLengthLabel = nullptr;
    QDoubleSpinBox* m_minLength = nullptr;
};
