// The file half of the network window: the local folder, the printer folder, the waiting
// list, and the commands that upload, cancel, delete and control prints.

#include "printlinkwindow.h"
#include "ui_printlinkwindow.h"

#include "deviceitem.h"
#include "devicelistmodel.h"
#include "filenamelistmodel.h"
#include "filesystemmodel.h"
#include "printlinkwindowlog_p.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The text after the last dot decides, in lower case because the suffix set is held in lower case:
// "part.v2.XYZ" is looked up as "xyz".
bool isPrintable(const QString &fileName)
{
    return PrintLinkWindow::m_supportSuffix.contains(QFileInfo(fileName).suffix().toLower());
}

} // namespace

// The folder shown is not stored anywhere else; it is read back from the view's root index, so the
// handlers below change folder just by setting that index.
QString PrintLinkWindow::localFolderShown() const
{
    return m_localFileModel->filePath(ui->listView_localFiles->rootIndex());
}

void PrintLinkWindow::on_listView_localFiles_doubleClicked(const QModelIndex &index)
{
    if (m_localFileModel->isDir(index))
        ui->listView_localFiles->setRootIndex(index);
}

void PrintLinkWindow::on_pushButton_turnToLocalDir_clicked()
{
    // At the list of drives the shown path is empty; QDir then stands for the working directory,
    // so the dialog still gets a real folder to start in.
    const QString start = QDir(localFolderShown()).absolutePath();
    const QString folder = m_prompts->chooseFolder(this, tr("选择根目录"), start);
    if (!folder.isEmpty())
        ui->listView_localFiles->setRootIndex(m_localFileModel->index(folder));
}

void PrintLinkWindow::on_pushButton_turnToUpDir_clicked()
{
    QString path = localFolderShown();
    // An empty path means the view is already above the drives. It has to skip this block, as QDir
    // would take it for the working directory.
    if (!path.isEmpty()) {
        QDir folder(path);
        // cdUp() leaves the folder as it is when it cannot go up, which the comparison below
        // relies on: "C:/parts/a" becomes "C:/parts", while "C:/" stays "C:/" and turns into the
        // empty path.
        folder.cdUp();
        // A drive root has no parent: above it lies the list of drives.
        path = folder.absolutePath() == path ? QString() : folder.absolutePath();
    }
    qCDebug(lcPrintLinkWindow) << "local folder" << path;
    ui->listView_localFiles->setRootIndex(m_localFileModel->index(path));
}

void PrintLinkWindow::on_pushButton_turnToDeviceRootDir_clicked()
{
    if (PrintLink *client = currentClient())
        client->getFilesOnSd(QStringLiteral("/"));
}

void PrintLinkWindow::on_pushButton_turnToDeviceUpDir_clicked()
{
    PrintLink *client = currentClient();
    if (!client)
        return;
    const QString folder = client->getCurSdDir();
    // Cuts at the last slash: "/a/b" gives "/a". For "/a" the slash is at 0, which leaves an empty
    // string, so the root is asked for by name below.
    const QString parent = folder.left(folder.lastIndexOf(QLatin1Char('/')));
    client->getFilesOnSd(parent.isEmpty() ? QStringLiteral("/") : parent);
}

void PrintLinkWindow::on_listView_sdFiles_doubleClicked(const QModelIndex &index)
{
    if (!currentClient())
        return;
    const FileNameItem *entry = index.data().value<FileNameItem *>();
    // An entry without a sliced-file suffix is taken for a folder.
    if (!entry || isPrintable(entry->m_fileName))
        return;
    PrintLink *client = entry->m_printLink;
    // Built from the entry's own client, whose listing the name came from. Folder "/parts" and
    // entry "old" give "/parts/old"; at the root filePath() adds no second slash.
    client->getFilesOnSd(QDir(client->getCurSdDir()).filePath(entry->m_fileName));
}

void PrintLinkWindow::updateFileNameModel(PrintLink *client)
{
    QList<FileNameItem *> items;
    // Each item keeps the client it was listed from, and the double-click and selection handlers
    // later go through that pointer.
    for (const QString &name : client->getFileNames())
        items << new FileNameItem(client, name, nullptr);
    m_sdFileModel->setItems(items);
}

void PrintLinkWindow::updateWaitSendFileNameModel(PrintLink *client, const QStringList &localPaths)
{
    QList<FileNameItem *> items;
    // Only the bare name is kept, because the finished and cancelled handlers strip their target
    // path to the same form before they remove an entry.
    for (const QString &path : localPaths)
        items << new FileNameItem(client, QFileInfo(path).fileName(), nullptr);
    m_waitSendFileModel->setItems(items);
}

void PrintLinkWindow::onlistView_sdFilesSelectionChanged()
{
    const FileNameItem *entry = ui->listView_sdFiles->currentIndex().data().value<FileNameItem *>();
    // A view can keep a current index after its selection is cleared, so both are tested before
    // the buttons are offered.
    if (!ui->listView_sdFiles->selectionModel()->hasSelection() || !entry) {
        ui->pushButton_startStopBuild->setEnabled(false);
        ui->pushButton_delDeviceFile->setEnabled(false);
        return;
    }
    const PrintLink::PrintLinkState state = entry->m_printLink->getState();
    // During a print the button means stop, so it is enabled whatever kind of entry is selected.
    if (state == PrintLink::Building || state == PrintLink::Paused) {
        ui->pushButton_startStopBuild->setEnabled(true);
        return;
    }
    // In the Ready state a folder can be deleted but not printed: an entry "old" without a known
    // suffix turns the start button off and the delete button on.
    ui->pushButton_startStopBuild->setEnabled(state == PrintLink::Ready && isPrintable(entry->m_fileName));
    ui->pushButton_delDeviceFile->setEnabled(state == PrintLink::Ready);
}

QStringList PrintLinkWindow::selectedPrinterPaths(PrintLink *client) const
{
    const QDir folder(client->getCurSdDir());
    QStringList paths;
    for (const QModelIndex &index : ui->listView_sdFiles->selectionModel()->selectedIndexes()) {
        if (const FileNameItem *entry = index.data().value<FileNameItem *>())
            paths << folder.filePath(entry->m_fileName);
    }
    return paths;
}

void PrintLinkWindow::on_pushButton_sendFilesToDevice_clicked()
{
    // Guarded: the printer may be removed or change its state while a question is open.
    const QPointer<DeviceItem> device = currentDevice();
    if (!device || device->m_printLink->getState() != PrintLink::Ready)
        return;
    // Taken once, so all files of the batch are compared with the same listing. The comparison is
    // case-sensitive: "A.x" does not clash with "a.x".
    const QStringList onPrinter = device->m_printLink->getFileNames();

    QStringList batch;
    for (const QModelIndex &index : ui->listView_localFiles->selectionModel()->selectedIndexes()) {
        if (m_localFileModel->isDir(index))
            continue;
        const QString path = m_localFileModel->filePath(index);
        const QString name = m_localFileModel->fileName(index);
        if (!onPrinter.contains(name)) {
            batch << path;
            continue;
        }
        const QMessageBox::StandardButton answer = m_prompts->question(
            this, tr("文件覆盖"), tr("文件:%1已存在，选择'是'覆盖，选择'否'跳过，选择'取消'取消文件传输。").arg(name),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            batch << path;
        } else if (answer == QMessageBox::No) {
            showStatus(tr("已跳过文件：%1").arg(name));
        } else {
            // Nothing goes, not even the files accepted so far.
            return;
        }
    }
    // The batch is empty when only folders were selected or every clashing file was skipped.
    if (batch.isEmpty() || !device || device->m_printLink->getState() != PrintLink::Ready)
        return;
    PrintLink *client = device->m_printLink;
    // The waiting list is filled before the upload is queued, so a report that arrives during
    // sendFiles() already finds its name there.
    updateWaitSendFileNameModel(client, batch);
    device->m_fileListDownload.sendFiles(batch, client->getCurSdDir());
}

void PrintLinkWindow::onFileSendFinished(const QString &targetPath)
{
    const QString name = QFileInfo(targetPath).fileName();
    m_waitSendFileModel->removeFileName(name);
    // An unlisted name gives an invalid index, which leaves the list without a current entry.
    ui->listView_sdFiles->setCurrentIndex(m_sdFileModel->index(m_sdFileModel->indexOfFileName(name)));
}

void PrintLinkWindow::onFileSendCanceled(const QString &targetPath)
{
    // The queue reports a cancelled file by bare name, and again by its target path.
    m_waitSendFileModel->removeFileName(QFileInfo(targetPath).fileName());
}

void PrintLinkWindow::on_pushButton_cencelSendFile_clicked()
{
    DeviceItem *item = currentDevice();
    if (!item)
        return;
    // The names are copied out before anything is cancelled, because the cancel reports remove
    // entries from this very model and would upset a walk over its indexes.
    QStringList names;
    for (const QModelIndex &index : ui->listView_filesWaitSend->selectionModel()->selectedIndexes()) {
        if (const FileNameItem *entry = index.data().value<FileNameItem *>())
            names << entry->m_fileName;
    }
    if (!names.isEmpty())
        item->m_fileListDownload.cancelFiles(names);
}

void PrintLinkWindow::on_pushButton_delDeviceFile_clicked()
{
    const QPointer<DeviceItem> item = currentDevice();
    if (!item)
        return;
    const QMessageBox::StandardButton answer =
        m_prompts->warning(this, tr("删除设备文件"), tr("确认删除设备文件吗？"), QMessageBox::Ok | QMessageBox::Cancel,
                           QMessageBox::NoButton);
    if (answer != QMessageBox::Ok || !item || item->m_printLink->getState() != PrintLink::Ready)
        return;
    // The selection is read only after the answer, so the paths fit the printer folder and list as
    // they stand when the command goes out.
    const QStringList paths = selectedPrinterPaths(item->m_printLink);
    if (!paths.isEmpty())
        item->m_printLink->delFilesOnSd(paths);
}

void PrintLinkWindow::on_pushButton_startStopBuild_clicked()
{
    PrintLink *client = currentClient();
    if (!client)
        return;
    switch (client->getState()) {
    case PrintLink::Ready:
        // The current entry is printed, not the whole selection. The suffix test is made in
        // onlistView_sdFilesSelectionChanged(), when it sets the button.
        if (const FileNameItem *entry = ui->listView_sdFiles->currentIndex().data().value<FileNameItem *>())
            client->startBuild(QDir(client->getCurSdDir()).filePath(entry->m_fileName));
        break;
    case PrintLink::Building:
    case PrintLink::Paused:
        client->stopBuild();
        break;
    default:
        break;
    }
}

void PrintLinkWindow::on_pushButton_pauseResumeBuild_clicked()
{
    PrintLink *client = currentClient();
    if (!client)
        return;
    if (client->getState() == PrintLink::Building)
        client->pauseBuild();
    else if (client->getState() == PrintLink::Paused)
        client->resumeBuild();
}
