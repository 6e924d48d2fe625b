#pragma once
// The network printing window: the user adds resin printers by address, sees their state,
// browses a local folder and the selected printer's storage, uploads sliced files, deletes
// printer files and starts, pauses, resumes and stops prints.
//
// Words used here:
// - device: one printer of the device list, served by its own client and upload queue.
// - current device: the device at the device list's current index; every command works on it.
// - printer folder: the folder of the current device's storage that its last listing showed.
// - waiting list: the files of the batch last queued for upload that have not left the queue.

#include "framelesswindow.h"
#include "printlink.h"
#include "printlinkprompts.h"
#include "printlinkwindow_global.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

class DeviceItem;
class DeviceListModel;
class FileNameListModel;
class FileSystemModel;
class QMainWindow;
class QModelIndex;

namespace Ui {
class PrintLinkWindow;
}

class PRINTLINKWINDOW_EXPORT PrintLinkWindow : public FramelessWindow {
    Q_OBJECT
public:
    explicit PrintLinkWindow(QWidget *parent = nullptr);
    ~PrintLinkWindow() override;

    // Lower-case sliced-file suffixes, shared by every window: the local list's filters (read
    // at construction), which printer entries are files rather than folders, and which local
    // files show a preview.
    static QSet<QString> m_supportSuffix;
    QSet<QString> getSupportSuffix() const;
    void setSupportSuffix(const QSet<QString> &suffixes);

    // Replaces the way the window asks its user (message boxes and the folder dialog).
    void setPrompts(std::unique_ptr<PrintLinkPrompts> prompts);

protected:
    void changeEvent(QEvent *event) override;
    // Asks once per uploading device whether to close all the same.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_pushButton_connDevice_clicked();
    void on_pushButton_showDeviceState_clicked();
    void on_pushButton_delDevice_clicked();
    void on_pushButton_addDevice_clicked();
    void on_pushButton_turnToUpDir_clicked();
    void on_pushButton_turnToLocalDir_clicked();
    void on_pushButton_sendFilesToDevice_clicked();
    void on_pushButton_turnToDeviceRootDir_clicked();
    void on_pushButton_turnToDeviceUpDir_clicked();
    void on_pushButton_delDeviceFile_clicked();
    void on_pushButton_cencelSendFile_clicked();
    void on_pushButton_startStopBuild_clicked();
    void on_pushButton_pauseResumeBuild_clicked();
    void on_listView_sdFiles_doubleClicked(const QModelIndex &index);
    void on_listView_localFiles_doubleClicked(const QModelIndex &index);

private:
    void connectForm();
    void loadSettings();
    QString getCurrentDir();
    DeviceItem *newDeviceItem(const QHostAddress &address, quint16 port);
    DeviceItem *currentDevice() const;
    PrintLink *currentClient() const;
    void selectDeviceRow(int row);
    void onDeviceSelectionChanged();
    void forgetEntriesOf(const QModelIndex &parent, int first, int last);
    void updateBuildCtrlButton(PrintLink::PrintLinkState state);
    void updateFileNameModel(PrintLink *client);
    void updateWaitSendFileNameModel(PrintLink *client, const QStringList &localPaths);
    void onlistView_sdFilesSelectionChanged();
    void onFileSendFinished(const QString &targetPath);
    void onFileSendCanceled(const QString &targetPath);
    QString localFolderShown() const;
    QStringList selectedPrinterPaths(PrintLink *client) const;
    void showStatus(const QString &text);
    void applyStyleSheet();
    void openStyleSheetMenu(const QPoint &pos);
    void openStyleSheetEditor();

    Ui::PrintLinkWindow *ui;
    FileSystemModel *m_localFileModel = nullptr;
    DeviceListModel *m_deviceListModel = nullptr;
    FileNameListModel *m_waitSendFileModel = nullptr;
    FileNameListModel *m_sdFileModel = nullptr;
    // Cleared by Qt when the frame closes and deletes itself.
    QPointer<FramelessWindow> m_infoFrame;
    QMainWindow *m_mainWindow;
    // What the device selection handler connected for the current device.
    QList<QMetaObject::Connection> m_currentDeviceConnections;
    std::unique_ptr<PrintLinkPrompts> m_prompts;
};
