/*
 * Asks the user through Qt's modal message boxes and a folder dialog, so a call returns only once
 * the user has decided.
 */
#include "printlinkprompts.h"

#include <QFileDialog>

PrintLinkPrompts::~PrintLinkPrompts() = default;

QMessageBox::StandardButton PrintLinkPrompts::question(QWidget *parent, const QString &title, const QString &text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton PrintLinkPrompts::warning(QWidget *parent, const QString &title, const QString &text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::warning(parent, title, text, buttons, defaultButton);
}

QString PrintLinkPrompts::chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder)
{
    QFileDialog dialog(parent, caption, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    // Cancelling and an empty selection both end as an empty string, so the caller has a single
    // case to test. Directory mode lets the user pick folders only, and the first one picked is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
