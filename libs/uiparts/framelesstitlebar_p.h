#pragma once
// The title bar of the frameless main window: icon, title and the minimise, maximise and close
// buttons. It watches its window to mirror its title, icon and maximised state; style sheets
// address the maximise button through its "maximizeProperty" ("maximize" or "restore").

#include "uiparts_global.h"

#include <QWidget>

class FramelessHelper;
class QLabel;
class QPushButton;

class UIPARTS_EXPORT FramelessTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit FramelessTitleBar(QWidget* parent);

    void setHelper(FramelessHelper* filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onClicked();

private:
    void retranslateUi();
    void updateMaximize();

    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_minimizeButton = nullptr;
    QPushButton* m_maximizeButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
