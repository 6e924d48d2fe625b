#pragma once

#include "printlinkwindow_global.h"

#include <QMessageBox>
#include <QString>

class QWidget;

// The one way the network window asks its user something. These prompts open modal message
// boxes and the folder dialog; a test gives the window prompts that answer by themselves.
class PRINTLINKWINDOW_EXPORT PrintLinkPrompts {
public:
    virtual ~PrintLinkPrompts();

    virtual QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton);
    virtual QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton);
    // The folder the user chose, or an empty string when the dialog was cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder);
};
