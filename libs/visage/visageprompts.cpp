/*
 * Answers the prompts with real Qt dialogs; both calls block until the user has responded, so the
 * caller's next line runs only after that.
 */
#include "visageprompts.h"

#include <QFileDialog>

VisagePrompts::~VisagePrompts() = default;

void VisagePrompts::message(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString VisagePrompts::openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}
