#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The one way the face wizard and its fit thread tell or ask their user something: modal
// message boxes with an Ok button and the file dialog. A test hands in prompts that record
// what they were shown and answer by themselves.
class VisagePrompts {
public:
    virtual ~VisagePrompts();

    virtual void message(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text);
    // The chosen file, or an empty string when the dialog was cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
};
