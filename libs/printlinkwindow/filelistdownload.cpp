#include "filelistdownload.h"

#include "printlink.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

FileListDownload::FileListDownload(PrintLink *client, QObject *parent)
    : QObject(parent)
    , m_printLink(client)
{
    connect(client, &PrintLink::response_sendFileFinished, this, [this](const QString &, const QString &target) {
        emit fileSendFinished(target);
        sendNext();
    });
    connect(client, &PrintLink::response_sendFileCanceled, this, [this](const QString &, const QString &target) {
        emit fileSendCanceled(target);
        sendNext();
    });
}

void FileListDownload::sendFiles(const QStringList &localPaths, const QString &targetDir)
{
    m_files = localPaths;
    m_targetDir = targetDir;
    sendNext();
}

void FileListDownload::cancelFiles(const QStringList &fileNames)
{
    const QSet<QString> names(fileNames.begin(), fileNames.end());
    QStringList kept;
    for (const QString &path : qAsConst(m_files)) {
        if (!names.contains(QFileInfo(path).fileName()))
            kept << path;
    }
    m_files = kept;

    const QString current = QFileInfo(m_printLink->curFileNameForSending()).fileName();
    for (const QString &name : fileNames) {
        // The partly sent file is not kept for a restart.
        if (name == current)
            m_printLink->cancelSendFile(false);
        emit fileSendCanceled(name);
    }
}

void FileListDownload::sendNext()
{
    if (m_files.isEmpty()) {
        emit allFileSendFinished();
        return;
    }
    // Taken out before the hand-over: a file the client cannot read is reported cancelled
    // at once, and that report already asks for the next one.
    const QString path = m_files.takeFirst();
    const QString target = QDir(m_targetDir).filePath(QFileInfo(path).fileName());
    m_printLink->sendFileToSd(path, target);
}
