/*
 * Runs the network printing window: a list of printers, the files on the current printer, the
 * files waiting to be transferred and a local file list. Selecting a printer connects its client's
 * signals to the shared widgets, and those of the printer selected before are dropped, so the
 * buttons and the file list follow one printer at a time. A table indexed by the client's state
 * decides which buttons are enabled and what they say. The printer list, the address field and the
 * local folder are written to the settings on destruction and read back by the constructor, which
 * selects saved printers only after the models and connections exist.
 */
#include "printlinkwindow.h"
#include "ui_printlinkwindow.h"

#include "deviceinfodialog.h"
#include "deviceitem.h"
#include "deviceitemdelegate.h"
#include "devicelistmodel.h"
#include "filenameitemdelegate.h"
#include "filenamelistmodel.h"
#include "filesystemmodel.h"
#include "printlinkwindowlog_p.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

// Debug messages of this category are off unless logging rules turn them on; info and above are
// shown.
Q_LOGGING_CATEGORY(lcPrintLinkWindow, "orl.printlinkwindow", QtInfoMsg)

QSet<QString> PrintLinkWindow::m_supportSuffix = {
    QStringLiteral("olp"), QStringLiteral("ol3"),    QStringLiteral("ol2s"),
    QStringLiteral("olk"), QStringLiteral("orlins"), QStringLiteral("orlin"),
};

namespace {

const char *const kStyleSheet = ":/qss/private/black.qss";
const char *const kSettingsGroup = "PrintLinkWindow";
// The text left in the address field. The saved printers use the two entry keys below, inside the
// array.
const char *const kDeviceAddrKey = "DeviceAddr";
const char *const kDeviceListKey = "DeviceList";
const char *const kEntryAddrKey = "deviceAddr";
const char *const kEntryPortKey = "devicePort";
const char *const kCurrentDirKey = "CurrentDir";
// Printers listen for commands on this port; the add command always uses it.
constexpr quint16 kPrinterPort = 6666;
// Milliseconds, so a status message disappears after 5 seconds.
constexpr int kStatusMs = 5000;

// These are only marked for translation here. apply() translates them each time it sets a button,
// so the table can stay constant while the language changes.
const char *const kConnectText = QT_TRANSLATE_NOOP("PrintLinkWindow", "连接");
const char *const kDisconnectText = QT_TRANSLATE_NOOP("PrintLinkWindow", "断开");
const char *const kStartText = QT_TRANSLATE_NOOP("PrintLinkWindow", "开始打印");
const char *const kStopText = QT_TRANSLATE_NOOP("PrintLinkWindow", "停止打印");
const char *const kPauseText = QT_TRANSLATE_NOOP("PrintLinkWindow", "暂停打印");
const char *const kResumeText = QT_TRANSLATE_NOOP("PrintLinkWindow", "恢复打印");

// How a control follows the current device's state; Keep leaves it as it was.
enum class Switch { Keep, Off, On, BySelection };

// The button settings that belong to one printer state. Where a Switch stands beside a text, the
// two act independently: a button can keep its enabled state and still get a new text.
struct StateControls {
    Switch connect;
    const char *connectText;
    Switch info;
    Switch removeDevice;
    Switch send;
    Switch printerFolder;
    Switch startStop;
    const char *startStopText;
    Switch pauseResume;
    const char *pauseResumeText;
    bool waitingListShown;
};

using S = Switch;
// One row per PrintLink::PrintLinkState, in the enum's order; a null text is left unchanged.
const StateControls kControls[] = {
    /* OffLine */ {S::On, kConnectText, S::Off, S::On, S::Off, S::Off, S::Off, kStartText, S::Off, kPauseText, false},
    /* Ready */
    {S::On, kDisconnectText, S::Off, S::On, S::On, S::On, S::BySelection, kStartText, S::Off, kPauseText, false},
    /* Busy */ {S::Off, nullptr, S::Off, S::Off, S::Keep, S::Keep, S::Keep, nullptr, S::Keep, nullptr, false},
    /* Building */
    {S::Off, kDisconnectText, S::On, S::Off, S::Off, S::Off, S::On, kStopText, S::On, kPauseText, false},
    /* Paused */
    {S::Keep, kDisconnectText, S::On, S::Keep, S::Keep, S::Keep, S::On, kStopText, S::On, kResumeText, false},
    /* FileDowloading */
    {S::Off, kDisconnectText, S::Off, S::Off, S::Off, S::Off, S::Keep, kStartText, S::Keep, kPauseText, true},
};

// Keep and BySelection both leave the control alone. For BySelection the caller has to set it by
// other means, as updateBuildCtrlButton does.
void apply(QWidget *control, Switch how)
{
    if (how == Switch::On || how == Switch::Off)
        control->setEnabled(how == Switch::On);
}

void apply(QAbstractButton *button, Switch how, const char *text)
{
    apply(button, how);
    if (text)
        button->setText(PrintLinkWindow::tr(text));
}

} // namespace

// The order matters: the form must exist before anything touches ui, and the models and selection
// handlers must be in place before loadSettings, because selecting a restored printer runs
// onDeviceSelectionChanged at once.
PrintLinkWindow::PrintLinkWindow(QWidget *parent)
    : FramelessWindow(parent)
    , ui(new Ui::PrintLinkWindow)
    , m_mainWindow(new QMainWindow(nullptr, Qt::WindowFlags()))
    , m_prompts(std::make_unique<PrintLinkPrompts>())
{
    ui->setupUi(m_mainWindow);
    applyStyleSheet();
    connectForm();
    initChild(m_mainWindow);
    connect(this, &QWidget::customContextMenuRequested, this, &PrintLinkWindow::openStyleSheetMenu);
    // Handle 1 lies between a splitter's first two widgets; Qt keeps handle 0 hidden. With
    // WA_Hover the handle repaints when the mouse enters or leaves, so a hover style can show.
    for (QSplitter *splitter : {ui->splitter_main, ui->splitter_fileList, ui->splitter_deviceFileList})
        splitter->handle(1)->setAttribute(Qt::WA_Hover);

    m_localFileModel = new FileSystemModel(this);
    // The suffix "olp" becomes the filter "*.olp". Sorting gives a fixed order, which a QSet does
    // not have. The filters are built once, so a later setSupportSuffix does not change them here.
    QStringList filters;
    for (const QString &suffix : qAsConst(m_supportSuffix))
        filters << QStringLiteral("*.") + suffix;
    filters.sort();
    m_localFileModel->setNameFilters(filters);
    ui->listView_localFiles->setModel(m_localFileModel);
    ui->listView_localFiles->setRootIndex(m_localFileModel->setRootPath(getCurrentDir()));

    m_deviceListModel = new DeviceListModel(this);
    ui->listView_devices->setModel(m_deviceListModel);
    ui->listView_devices->setItemDelegate(new DeviceItemDelegate(this));
    m_sdFileModel = new FileNameListModel(this);
    ui->listView_sdFiles->setModel(m_sdFileModel);
    ui->listView_sdFiles->setItemDelegate(new FileNameItemDelegate(this));
    m_waitSendFileModel = new FileNameListModel(this);
    ui->listView_filesWaitSend->setModel(m_waitSendFileModel);
    ui->listView_filesWaitSend->setItemDelegate(new FileNameItemDelegate(this));
    // This signal comes while the entries are still in the list, which forgetEntriesOf needs to
    // find the clients of the rows that leave.
    connect(m_deviceListModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &PrintLinkWindow::forgetEntriesOf);

    connect(ui->listView_devices->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PrintLinkWindow::onDeviceSelectionChanged);
    connect(ui->listView_sdFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PrintLinkWindow::onlistView_sdFilesSelectionChanged);
    // Cancelling a waiting transfer needs a selected entry, so the button follows the selection.
    connect(ui->listView_filesWaitSend->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        ui->pushButton_cencelSendFile->setEnabled(ui->listView_filesWaitSend->selectionModel()->hasSelection());
    });

    loadSettings();
}

PrintLinkWindow::~PrintLinkWindow()
{
    // This also cuts the download signals of the current printer's entry, which the disconnect
    // from each client further down does not reach.
    for (const QMetaObject::Connection &connection : qAsConst(m_currentDeviceConnections))
        disconnect(connection);

    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    settings.setValue(kDeviceAddrKey, ui->lineEdit_addr->text());
    settings.setValue(kCurrentDirKey, localFolderShown());
    // No size is given, so QSettings derives it from the highest index written. Three printers use
    // the indexes 0 to 2 and are read back as a count of 3.
    settings.beginWriteArray(kDeviceListKey);
    int entry = 0;
    for (DeviceItem *item : m_deviceListModel->deviceItems()) {
        PrintLink *client = item->m_printLink;
        settings.setArrayIndex(entry++);
        settings.setValue(kEntryAddrKey, client->deviceAddr().toString());
        settings.setValue(kEntryPortKey, client->devicePort());
        // No window is left to show what the printers answer.
        disconnect(client, nullptr, this, nullptr);
        // Comes after the disconnect above, so a state change it causes no longer reaches the
        // handlers bound to this window.
        client->netDisConnect();
    }
    settings.endArray();
    settings.endGroup();
    // Frees only the struct of widget pointers; the widgets themselves belong to m_mainWindow.
    delete ui;
}

QSet<QString> PrintLinkWindow::getSupportSuffix() const
{
    return m_supportSuffix;
}

// The set is static and so shared by all windows. Tool tips in the local list read it at each
// request, while the name filters are made only when a window is built.
void PrintLinkWindow::setSupportSuffix(const QSet<QString> &suffixes)
{
    m_supportSuffix = suffixes;
}

// A null argument leaves the present prompts in place, so closeEvent can use m_prompts without a
// check.
void PrintLinkWindow::setPrompts(std::unique_ptr<PrintLinkPrompts> prompts)
{
    if (prompts)
        m_prompts = std::move(prompts);
}

// If the resource cannot be opened, the window keeps the style sheet it has. The editor calls this
// too, to return to the built-in sheet.
void PrintLinkWindow::applyStyleSheet()
{
    QFile sheet(QString::fromLatin1(kStyleSheet));
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

// The form is set up on m_mainWindow, a plain QMainWindow, so Qt's connecting by name looks for
// on_ slots there and not in this class. The slots are therefore connected by hand; a new button
// needs its line here.
void PrintLinkWindow::connectForm()
{
    connect(ui->pushButton_connDevice, &QPushButton::clicked, this, &PrintLinkWindow::on_pushButton_connDevice_clicked);
    connect(ui->pushButton_showDeviceState, &QPushButton::clicked, this,
            &PrintLinkWindow::on_pushButton_showDeviceState_clicked);
    connect(ui->pushButton_delDevice, &QPushButton::clicked, this, &PrintLinkWindow::on_pushButton_delDevice_clicked);
    connect(ui->pushButton_addDevice, &QPushButton::clicked, this, &PrintLinkWindow::on_pushButton_addDevice_clicked);
    connect(ui->pushButton_turnToUpDir, &QPushButton::clicked, this, &PrintLinkWindow::on_pushButton_turnToUpDir_clicked);
    connect(ui->pushButton_turnToLocalDir, &QPushButton::clicked, this,
            &PrintLinkWindow::on_pushButton_turnToLocalDir_clicked);
    connect(ui->pushButton_sendFilesToDevice, &QPushButton::clicked, this,
            &PrintLinkWindow::on_pushButton_sendFilesToDevice_clicked);
    connect(ui->pushButton_turnToDeviceRootDir, &QPushButton::clicked, this,
            &PrintLinkWindow::on_pushButton_turnToDeviceRootDir_clicked);
    connect(ui->pushButton_turnToDeviceUpDir, &QPushButton::clicked, this,
            &PrintLinkWindow::on_pushButton_turnToDeviceUpDir_clicked);
    connect(ui->pushButton_delDeviceFile, &QPushButton::clicked, this,
            &PrintLinkWindow::on_pushButton_delDeviceFile_clicked);
    connect(ui->pushButton_cencelSendFile, &QPushButton::clicked, this,
            &PrintLinkWindow::on_pushButton_cencelSendFile_clicked);
    connect(ui->pushButton_startStopBuild, &QPushButton::clicked, this,
            &PrintLinkWindow::on_pushButton_startStopBuild_clicked);
    connect(ui->pushButton_pauseResumeBuild, &QPushButton::clicked, this,
            &PrintLinkWindow::on_pushButton_pauseResumeBuild_clicked);
    connect(ui->listView_sdFiles, &QAbstractItemView::doubleClicked, this,
            &PrintLinkWindow::on_listView_sdFiles_doubleClicked);
    connect(ui->listView_localFiles, &QAbstractItemView::doubleClicked, this,
            &PrintLinkWindow::on_listView_localFiles_doubleClicked);
}

void PrintLinkWindow::loadSettings()
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    ui->lineEdit_addr->setText(settings.value(kDeviceAddrKey).toString());
    // The count is 0 when nothing was saved yet, and the loop is skipped.
    const int count = settings.beginReadArray(kDeviceListKey);
    for (int entry = 0; entry < count; ++entry) {
        settings.setArrayIndex(entry);
        const QHostAddress address(settings.value(kEntryAddrKey).toString());
        const quint16 port = quint16(settings.value(kEntryPortKey).toInt());
        // newDeviceItem starts connecting at once, so restored printers are contacted while the
        // window is being built. Each is selected in turn, which leaves the last one current.
        m_deviceListModel->addDevice(-1, newDeviceItem(address, port));
        selectDeviceRow(m_deviceListModel->rowCount() - 1);
    }
    settings.endArray();
}

// Returns an empty string when no folder was saved. It opens its own QSettings because the
// constructor needs the folder before loadSettings runs.
QString PrintLinkWindow::getCurrentDir()
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    return settings.value(kCurrentDirKey).toString();
}

// Creates a client and its entry and starts the connection without waiting for the result. The
// entry has no parent; the caller must hand it to the device list model, which owns it. The
// connections made here last for the entry's life and serve the status bar, whichever printer is
// current.
DeviceItem *PrintLinkWindow::newDeviceItem(const QHostAddress &address, quint16 port)
{
    auto *client = new PrintLink;
    auto *item = new DeviceItem(client, nullptr);
    client->netConnect(address, port);

    // Queued: the messages show from the event loop, after the client's report has returned.
    constexpr auto queued = Qt::QueuedConnection;
    // The entry is the context object, so a message still queued when the entry is deleted is
    // dropped.
    connect(client, &PrintLink::waitForPreCmd, item, [this](const QString &preCmd) {
        showStatus(tr("未发送，因为上一条指令 %1 未反馈").arg(preCmd));
    }, queued);
    connect(client, &PrintLink::hasTimeout, item, [this](const QString &cmd) {
        showStatus(tr("发送指令%1超时 ").arg(cmd));
    }, queued);
    // These handlers capture only the window, so a queued answer that arrives after its client is
    // gone does not touch the client.
    connect(client, &PrintLink::response_setName, this, [this](bool succeed) {
        showStatus(succeed ? tr("设备名设置成功") : tr("设备名设置失败"));
    }, queued);
    connect(client, &PrintLink::response_goPause, this, [this](bool succeed) {
        showStatus(succeed ? tr("已暂停") : tr("暂停失败"));
    }, queued);
    connect(client, &PrintLink::response_goStop, this, [this](bool succeed) {
        showStatus(succeed ? tr("已停止") : tr("停止失败"));
    }, queued);
    connect(client, &PrintLink::response_delFile, this, [this] { showStatus(tr("已删除文件")); }, queued);
    connect(client, &PrintLink::response_error, this, &PrintLinkWindow::showStatus, queued);
    // Answers whose effects the state changes and the current device's handlers show.
    const auto nothing = [] {};
    connect(client, &PrintLink::response_getFile, this, nothing, queued);
    connect(client, &PrintLink::response_setZ, this, nothing, queued);
    connect(client, &PrintLink::response_goPrint, this, nothing, queued);
    connect(client, &PrintLink::response_sendFileFinished, this, nothing, queued);
    connect(client, &PrintLink::response_sendFileCanceled, this, nothing, queued);
    return item;
}

// Callers must be ready for null, which stands for no current printer.
DeviceItem *PrintLinkWindow::currentDevice() const
{
    return m_deviceListModel->deviceAt(ui->listView_devices->currentIndex());
}

PrintLink *PrintLinkWindow::currentClient() const
{
    DeviceItem *item = currentDevice();
    return item ? item->m_printLink : nullptr;
}

// Making a row current also selects it, so onDeviceSelectionChanged runs before this returns if
// the selection changes.
void PrintLinkWindow::selectDeviceRow(int row)
{
    ui->listView_devices->setCurrentIndex(m_deviceListModel->index(row));
}

void PrintLinkWindow::showStatus(const QString &text)
{
    ui->statusbar->showMessage(text, kStatusMs);
}

// Rebinds the shared widgets to the newly selected printer: drop the old connections, make new
// ones, then bring files and buttons up to date by hand, since signals only report later changes.
void PrintLinkWindow::onDeviceSelectionChanged()
{
    if (!ui->listView_devices->selectionModel()->hasSelection()) {
        // With no printer selected these buttons have nothing to act on, and the file list would
        // show the files of a printer that is no longer chosen.
        const QList<QWidget *> controls = {
            ui->pushButton_connDevice,         ui->pushButton_showDeviceState, ui->pushButton_delDevice,
            ui->pushButton_turnToDeviceRootDir, ui->pushButton_turnToDeviceUpDir, ui->pushButton_delDeviceFile,
            ui->pushButton_startStopBuild,     ui->pushButton_pauseResumeBuild, ui->pushButton_sendFilesToDevice,
        };
        for (QWidget *control : controls)
            control->setEnabled(false);
        m_sdFileModel->setItems({});
        return;
    }
    DeviceItem *item = currentDevice();
    if (!item)
        return;

    // Without this, the printer selected before would go on changing the buttons and the file
    // list, and selecting a printer again would make its handlers run twice.
    for (const QMetaObject::Connection &connection : qAsConst(m_currentDeviceConnections))
        disconnect(connection);
    PrintLink *client = item->m_printLink;
    // QDir turns an empty path into "." and drops a trailing slash, so "/a/" is requested as "/a".
    const auto listCurrentFolder = [client] { client->getFilesOnSd(QDir(client->getCurSdDir()).path()); };
    m_currentDeviceConnections = {
        connect(client, &PrintLink::response_getFile, this,
                [this, client] {
                    updateFileNameModel(client);
                    onlistView_sdFilesSelectionChanged();
                }),
        connect(client, &PrintLink::response_delFile, this, listCurrentFolder),
        connect(client, &PrintLink::stateChanged, this,
                [this, client, listCurrentFolder](PrintLink::PrintLinkState state) {
                    updateBuildCtrlButton(state);
                    // The first listing after connecting.
                    if (state == PrintLink::Ready && !client->hasInitCurDir())
                        listCurrentFolder();
                }),
        connect(&item->m_fileListDownload, &FileListDownload::fileSendFinished, this,
                &PrintLinkWindow::onFileSendFinished),
        connect(&item->m_fileListDownload, &FileListDownload::fileSendCanceled, this,
                &PrintLinkWindow::onFileSendCanceled),
    };
    // The files come first: in Ready the start button depends on the selection in the list filled
    // here.
    updateFileNameModel(client);
    updateBuildCtrlButton(client->getState());
    // A printer that connected while another one was current has not been listed yet.
    if (client->getState() == PrintLink::Ready && !client->hasInitCurDir())
        listCurrentFolder();
}

void PrintLinkWindow::forgetEntriesOf(const QModelIndex &, int first, int last)
{
    // The entries of a printer that leaves the list would point at its deleted client.
    for (int row = first; row <= last; ++row) {
        const PrintLink *client = m_deviceListModel->deviceItems().at(row)->m_printLink;
        for (FileNameListModel *model : {m_sdFileModel, m_waitSendFileModel}) {
            // Runs backwards so that a removal does not shift entries still to be checked: after
            // entry 2 of 0 to 2 is removed, 0 and 1 keep their numbers.
            for (int entry = model->rowCount() - 1; entry >= 0; --entry) {
                const QModelIndex index = model->index(entry);
                if (index.data().value<FileNameItem *>()->m_printLink == client)
                    model->removeItem(index);
            }
        }
    }
}

// Brings the buttons in line with a state of the current printer. It runs on selection, on each
// state change of that printer and after a language change, so it must give the same result when
// repeated.
void PrintLinkWindow::updateBuildCtrlButton(PrintLink::PrintLinkState state)
{
    // Paused counts as "NotBuilding" for the style sheet, although the table gives the button its
    // stop text then.
    ui->pushButton_startStopBuild->setProperty("stateProperty",
                                               state == PrintLink::Building ? "Building" : "NotBuilding");
    // Property selectors of the style sheet are evaluated when a widget is polished.
    style()->unpolish(ui->pushButton_startStopBuild);
    style()->polish(ui->pushButton_startStopBuild);

    // The state is used as an index into kControls, so a value outside the table must not pass. A
    // new state needs a row there and, if it comes last, a new upper bound here.
    if (state < PrintLink::OffLine || state > PrintLink::FileDowloading)
        return;
    // For Busy, the row turns the connect, information and remove buttons off, but leaves the
    // send, start and pause buttons and their texts as the previous state set them.
    const StateControls &row = kControls[state];
    apply(ui->pushButton_connDevice, row.connect, row.connectText);
    apply(ui->pushButton_showDeviceState, row.info);
    apply(ui->pushButton_delDevice, row.removeDevice);
    apply(ui->pushButton_sendFilesToDevice, row.send);
    // In Ready the printer-file selection decides start first; the folder buttons follow it,
    // so that delete is enabled until the next selection change applies the rule again.
    if (row.startStop == Switch::BySelection)
        onlistView_sdFilesSelectionChanged();
    // For BySelection this sets only the text; the call above has already decided whether the
    // button is enabled.
    apply(ui->pushButton_startStopBuild, row.startStop, row.startStopText);
    for (QWidget *control : {ui->pushButton_turnToDeviceRootDir, ui->pushButton_turnToDeviceUpDir,
                             ui->pushButton_delDeviceFile})
        apply(control, row.printerFolder);
    apply(ui->pushButton_pauseResumeBuild, row.pauseResume, row.pauseResumeText);
    // The list of waiting files is visible only while a file is being transferred.
    ui->frame_fileWaitSend->setVisible(row.waitingListShown);
}

void PrintLinkWindow::on_pushButton_addDevice_clicked()
{
    // Pasted addresses often bring a blank along.
    const QHostAddress address(ui->lineEdit_addr->text().trimmed());
    // A printer counts as added only if address and port both match. In that case its row is
    // selected instead of opening a second connection to it.
    const int row = m_deviceListModel->indexOfDevice(address, kPrinterPort);
    if (row >= 0) {
        selectDeviceRow(row);
        showStatus(tr("%1已添加").arg(address.toString()));
        return;
    }
    // Empty text gives a null address, and so does text that is not an IP address, so neither
    // creates a printer.
    if (address.isNull()) {
        showStatus(tr("地址栏为空"));
        return;
    }
    m_deviceListModel->addDevice(-1, newDeviceItem(address, kPrinterPort));
    selectDeviceRow(m_deviceListModel->rowCount() - 1);
}

// One button both connects and disconnects; the client's state at the time of the click decides,
// not the button's text.
void PrintLinkWindow::on_pushButton_connDevice_clicked()
{
    PrintLink *client = currentClient();
    if (!client)
        return;
    switch (client->getState()) {
    case PrintLink::OffLine:
        // Reconnects to the address and port the client already holds, not to what the address
        // field shows now.
        client->netConnect(client->deviceAddr(), client->devicePort());
        break;
    case PrintLink::Ready:
        client->netDisConnect();
        break;
    // Reachable because Paused leaves the button as it was: it stays enabled if a printer in Ready
    // was selected before.
    default:
        showStatus(tr("等待打印机停止工作！"));
        break;
    }
}

void PrintLinkWindow::on_pushButton_delDevice_clicked()
{
    DeviceItem *item = currentDevice();
    if (!item)
        return;
    const PrintLink::PrintLinkState state = item->m_printLink->getState();
    // A printer that is busy, building, paused or transferring must not leave the list, since that
    // would cut its connection in the middle of the work.
    if (state != PrintLink::OffLine && state != PrintLink::Ready) {
        showStatus(tr("等待打印机停止工作！"));
        return;
    }
    item->m_printLink->netDisConnect();
    // Removing the row makes forgetEntriesOf clear this printer's files from both file lists
    // before the entry goes. Do not use item after this call.
    m_deviceListModel->removeDevice(item);
}

void PrintLinkWindow::on_pushButton_showDeviceState_clicked()
{
    DeviceItem *item = currentDevice();
    if (!item)
        return;
    // A frame that is still open is only raised below. As the frame deletes itself on closing,
    // m_infoFrame must read as null afterwards for the next click to build a new one.
    if (!m_infoFrame) {
        PrintLink *client = item->m_printLink;
        m_infoFrame = new FramelessWindow(this);
        m_infoFrame->setAttribute(Qt::WA_DeleteOnClose);
        auto *dialog = new DeviceInfoDialog(nullptr);
        dialog->setWindowTitle(client->OrlinName() + QLatin1Char(':') + client->deviceAddr().toString());
        dialog->setWindowIcon(QIcon(QStringLiteral(":/private/Black/building.png")));
        m_infoFrame->initChild(dialog);
        // Empty: the window's sheet reaches the dialog through its frame.
        dialog->setStyleSheet(m_mainWindow->styleSheet());
        // Rejecting the dialog, with Escape for instance, hides only the dialog; without this the
        // empty frame would stay open.
        connect(dialog, &QDialog::rejected, m_infoFrame, &QWidget::close);
        // Fills the dialog with what the client knows already; buildInfoUpdated keeps it current
        // from then on.
        dialog->setBuildInfo(client->getBuildInfo());
        connect(dialog, &DeviceInfoDialog::buildControlChanged, client, &PrintLink::setBuildPara);
        // The request and its answer take separate ways: the dialog asks through getBuildPara, and
        // the values come back when the client emits buildControlUpdated.
        connect(dialog, &DeviceInfoDialog::requestBuildControl, client, &PrintLink::getBuildPara);
        connect(client, &PrintLink::buildInfoUpdated, dialog,
                [dialog, client] { dialog->setBuildInfo(client->getBuildInfo()); });
        connect(client, &PrintLink::buildControlUpdated, dialog,
                [dialog, client] { dialog->setBuildControl(client->getBuildControl()); });
        // The dialog shows the data of this client, so it closes when the printer is removed from
        // the list.
        connect(client, &QObject::destroyed, m_infoFrame, &QWidget::close);
    }
    // One frame at a time; it stays with the printer it was opened for.
    m_infoFrame->show();
    m_infoFrame->raise();
}

void PrintLinkWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // This puts back the button texts from the form, so the texts that depend on the state
        // have to be set again for the current printer.
        ui->retranslateUi(m_mainWindow);
        if (PrintLink *client = currentClient())
            updateBuildCtrlButton(client->getState());
    }
    FramelessWindow::changeEvent(event);
}

// Asks once for each printer that is transferring a file. The first answer other than Ok keeps the
// window open and ends the questions; with no transfer running the window closes without asking.
void PrintLinkWindow::closeEvent(QCloseEvent *event)
{
    // Copied: the event loop runs while a warning is open.
    const QList<DeviceItem *> devices = m_deviceListModel->deviceItems();
    for (DeviceItem *item : devices) {
        // A printer may have left the list while an earlier warning was open. The list is
        // therefore checked first, and the state is read only from an entry that is still in it.
        if (!m_deviceListModel->deviceItems().contains(item)
            || item->m_printLink->getState() != PrintLink::FileDowloading)
            continue;
        const QMessageBox::StandardButton answer =
            m_prompts->warning(this, tr("是否关闭窗口"), tr("正在传输文件，确认关闭窗口吗？"),
                               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void PrintLinkWindow::openStyleSheetMenu(const QPoint &pos)
{
    // popup() returns at once, so the menu must outlive this method; it is created on the heap and
    // deletes itself when closed.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("编辑界面"), this, &PrintLinkWindow::openStyleSheetEditor, QKeySequence());
    menu->popup(mapToGlobal(pos));
}

void PrintLinkWindow::openStyleSheetEditor()
{
    // Qt::Window makes this a window of its own, although it has a parent that deletes it at the
    // latest with itself.
    auto *editor = new QWidget(this, Qt::Window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    auto *text = new QPlainTextEdit(editor);
    auto *update = new QPushButton(tr("更新"), editor);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(update);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(editor);
    layout->addWidget(text);
    layout->addLayout(buttons);

    // Opening the editor first returns to the built-in sheet, so changes applied from an earlier
    // editor are lost, and the text shown is the sheet in force.
    applyStyleSheet();
    text->setPlainText(styleSheet());
    // Applies the edited text to this window only and writes it to no file.
    connect(update, &QPushButton::clicked, this, [this, text] { setStyleSheet(text->toPlainText()); });
    editor->show();
}
