#pragma once
// The top-level frame of the application, without a system frame: its own title bar, a line and
// a content area for the owner's main widget. Moving by the title band, resizing by the border
// and the snap to the full screen height come from an internal FramelessHelper. The shell's
// frames derive from it, restore their geometry themselves and re-translate in retranslateUi().

#include "uiparts_global.h"

#include <QWidget>

class FramelessHelper;
class FramelessTitleBar;
class FrameLine;

class UIPARTS_EXPORT MainWindowFrameless : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowFrameless(QWidget* parent = nullptr);

    void setContent(QWidget* widget);

protected:
    void changeEvent(QEvent* event) override;
    virtual void retranslateUi();

private:
    FramelessTitleBar* m_titleBar = nullptr;
    QWidget* m_contentArea = nullptr;
    QWidget* m_contentContainer = nullptr;
};
