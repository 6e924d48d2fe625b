#pragma once
// Helpers of the face wizard's tests.

#include "facegenthread.h"
#include "visageprompts.h"

#include <QList>
#include <QSemaphore>
#include <QStringList>

// Prompts that record each message box and answer the file dialog from a queue (an empty
// answer when it is empty, as a cancelled dialog gives).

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

// Holds the fit's worker at the given progress step until the fit is asked to stop, so that a
// test can act while a fit certainly runs; inside is released once the worker is held.
inline QMetaObject::Connection holdWorkerAtStep(FaceGenThread *thread, int step, QSemaphore &inside)
{
    return QObject::connect(thread, &FaceGenThread::progressChanged, thread, [thread, step, &inside](int at) {
        if (at != step)
            return;
        inside.release();
        while (!thread->isCancelRequested())
            QThread::yieldCurrentThread();
    }, Qt::DirectConnection);
}
