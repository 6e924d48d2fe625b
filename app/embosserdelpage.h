#pragma once
// The delete page of the embossing dialog: removes the selected or all applied texts.

#include <QWidget>

namespace Ui {
class EmbosserDelPage;
}

class EmbosserDelPage : public QWidget {
    Q_OBJECT
public:
    explicit EmbosserDelPage(QWidget* parent = nullptr);
    ~EmbosserDelPage() override;

signals:
    void delSelectedTextStr();
    void delAllTextStr();

private:
    Ui::EmbosserDelPage* ui = nullptr;
};
