#pragma once

#include "printlinkwindow_global.h"

#include <QObject>
#include <QString>
#include <QStringList>

class PrintLink;

// The upload queue of one printer: hands its client one local file at a time and moves on
// when the client reports the current one finished or cancelled.
class PRINTLINKWINDOW_EXPORT FileListDownload : public QObject {
    Q_OBJECT
public:
    FileListDownload(PrintLink *client, QObject *parent);

    // Replaces the files still waiting and starts the first; called while the printer is Ready.
    void sendFiles(const QStringList &localPaths, const QString &targetDir);
    // Takes files out of the queue by bare file name, cancelling the one in transfer.
    void cancelFiles(const QStringList &fileNames);
    void sendNext();

signals:
    void fileSendFinished(QString targetPath);
    void fileSendCanceled(QString targetPath);
    void allFileSendFinished();

private:
    // Waiting local paths in sending order; the file in transfer is no longer among them.
    QStringList m_files;
    QString m_targetDir;
    PrintLink *m_printLink;
};
