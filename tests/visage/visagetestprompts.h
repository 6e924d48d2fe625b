#pragma once
// Prompts for the face wizard's tests: they record each message box and answer the file
// dialog from a queue (an empty answer when it is empty, as a cancelled dialog gives).

#include "visageprompts.h"

#include <QList>
#include <QStringList>

class RecordingPrompts : public VisagePrompts {
public:
    struct Message {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    void message(QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text) override
    {
        messages.append({icon, title, text});
    }
    QString openFileName(QWidget *, const QString &caption, const QString &folder, const QString &filter) override
    {
        captions << caption;
        folders << folder;
        filters << filter;
        return files.isEmpty() ? QString() : files.takeFirst();
    }

    QList<Message> messages;
    QStringList files;
    QStringList captions;
    QStringList folders;
    QStringList filters;
};
