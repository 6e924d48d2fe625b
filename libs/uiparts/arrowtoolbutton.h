#pragma once
// A collapsible section header: a right arrow while its section is hidden, a down arrow while it
// is shown. Binding a section leaves its visibility alone, so the owner hides it at first.

#include "uiparts_global.h"

#include <QToolButton>

class QAction;

class UIPARTS_EXPORT ArrowToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit ArrowToolButton(QWidget* parent = nullptr);

    void BindWidget(QWidget* section, const QString& title);
    void setText(const QString& text);

signals:
    void changedState(bool trigger);

public slots:
    void BindActTriggered(bool trigger);

private:
    QAction* m_action = nullptr;
    QWidget* m_section = nullptr;
};
