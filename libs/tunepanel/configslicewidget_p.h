#pragma once
// The "Prefer" box of the slice settings: Quality, Speed or High Speed, in the order of
// AutoConfigSlicePara::PrintPrefer.

#include <QList>
#include <QWidget>

class QGroupBox;
class QRadioButton;

class ConfigSliceWidget : public QWidget {
    Q_OBJECT
public:
    explicit ConfigSliceWidget(QWidget* parent = nullptr);
    ~ConfigSliceWidget() override;

    // Checks one button silently.
    void setPrefer(int prefer);

signals:
    void PreferChanged(int i);

public slots:
    void ChangePrefer();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QGroupBox* m_box = nullptr;
    QList<QRadioButton*> mPreferButtons;
};
