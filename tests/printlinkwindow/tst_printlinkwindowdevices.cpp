// The device half of the network window, driven as a user would: printers restored from the
// settings and added by address, their state on the buttons, information, closing, language.

#include "deviceinfodialog.h"
#include "deviceitem.h"
#include "printlink_p.h"
#include "windowrig.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFileSystemModel>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

using namespace WindowRig;

namespace {

// The add command takes an address and no port, so a printer added by hand gets this one.
// addCommand() binds a stub here and checks devicePort() against it.
constexpr quint16 kPrinterPort = 6666;

// A loopback address of this test run's own, so that a printer on port 6666 cannot meet the
// one of a run in another build tree.
QHostAddress runOwnLoopback()
{
    // Spreads the process id over the last three bytes of a 127.x.x.x address. The second and
    // fourth bytes come out between 1 and 254, so the result is never 127.0.0.1. For pid 70000:
    // 70000 >> 16 is 1, which gives 2; the next byte is 17; the low byte 112 gives 113. The
    // address is 127.2.17.113.
    const quint32 pid = quint32(QCoreApplication::applicationPid());
    return QHostAddress((127u << 24) | ((1 + (pid >> 16) % 254) << 16) | (((pid >> 8) & 0xff) << 8) | (1 + (pid & 0xff) % 254));
}

// Reaches the private half of a client, so that a test can force a state with enterState() or fill
// buildInfo without a printer having to bring it about.
PrintLinkPrivate *d(PrintLink *client)
{
    return PrintLinkPrivate::get(client);
}

// Waits until the device of this row is Ready and has listed its printer folder once.
bool settled(const PrintLinkWindow &window, int row)
{
    // A null client counts as not settled. Ready alone is not enough either: a printer that is not
    // selected becomes Ready after its handshake but has not been asked for its folder, so both
    // conditions are needed before a test relies on the listing.
    PrintLink *c = client(window, row);
    return c && c->getState() == PrintLink::Ready && c->hasInitCurDir();
}

// "on" or "off", then the text, as the table lists a control.
QString look(const QAbstractButton *button, bool withText)
{
    // The result is compared with the strings of buttonsFollowState_data(), for example "on 断开"
    // with the text and plain "on" without it, so the two words and the single space must match
    // that table.
    const QString enabled = button->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
    return withText ? enabled + QLatin1Char(' ') + button->text() : enabled;
}

} // namespace

// Each test writes a device list with seed(), opens a window on it and works the widgets by object
// name. Stubs are declared before the window, so they outlive it and can still receive what it
// sends while it is destroyed. Replies arrive through the event loop: use the QTRY macros for what
// a printer must answer first, and the plain ones for what has to hold as soon as a call returns.
class TestPrintLinkWindowDevices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void firstStart();
    void restoredDevicesConnect();
    void addCommand();
    void addRefusesNonAddresses_data();
    void addRefusesNonAddresses();
    void buttonsFollowState_data();
    void buttonsFollowState();
    void selectionShowsDevice();
    void connectAndDisconnect();
    void deleteDevice();
    void informationFrame();
    void closeWhileUploading_data();
    void closeWhileUploading();
    void languageChange();
    void messagesOfAnyDevice_data();
    void messagesOfAnyDevice();
    void settingsAtDestruction();
    void styleSheetEditor();

private:
    QTemporaryDir m_settings;
    // Local folder for settingsAtDestruction(), which needs a real directory with a subfolder to
    // move into.
    QTemporaryDir m_local;
    // Handed to the windows of the tests that expect no question. closeWhileUploading() uses a
    // script of its own, because it counts the questions asked.
    PromptScript m_script;
};

void TestPrintLinkWindowDevices::initTestCase()
{
    // An invalid temporary directory would leave the settings without a folder of their own, so
    // the run stops here before a window is opened.
    QVERIFY(m_settings.isValid());
    useSettingsIn(m_settings.path());
}

void TestPrintLinkWindowDevices::firstStart()
{
    // The settings folder is shared by the whole run, and a window writes its device list there
    // when it is destroyed. The list is therefore seeded again before a window opens, here with no
    // devices.
    seed({});
    auto window = open(m_script);
    // With no saved address the field is empty. The sample address of the form shows up again only
    // in languageChange().
    QCOMPARE(part<QLineEdit>(*window, "lineEdit_addr")->text(), QString());
    QCOMPARE(list(*window, "listView_devices")->model()->rowCount(), 0);
    for (const char *name : {"pushButton_connDevice", "pushButton_showDeviceState", "pushButton_delDevice",
                             "pushButton_sendFilesToDevice", "pushButton_turnToDeviceRootDir",
                             "pushButton_turnToDeviceUpDir", "pushButton_delDeviceFile", "pushButton_cencelSendFile",
                             "pushButton_startStopBuild", "pushButton_pauseResumeBuild"})
        QVERIFY2(!button(*window, name)->isEnabled(), name);
    QVERIFY(button(*window, "pushButton_addDevice")->isEnabled());
    // The top level of the file system.
    QVERIFY(!list(*window, "listView_localFiles")->rootIndex().isValid());
    QCOMPARE(window->windowTitle(), QString("设备管理"));
    QVERIFY(!window->styleSheet().isEmpty());
}

void TestPrintLinkWindowDevices::restoredDevicesConnect()
{
    PrinterStub first("Vat-A"), second("Vat-B");
    seed({&first, &second});
    auto window = open(m_script);
    QCOMPARE(list(*window, "listView_devices")->model()->rowCount(), 2);
    // Both connect at once; the last one restored is current and lists its folder.
    QTRY_VERIFY(settled(*window, 1));
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    QTRY_COMPARE(deviceTexts(*window), (QStringList{"Vat-A", "Vat-B"}));
    QCOMPARE(list(*window, "listView_devices")->currentIndex().row(), 1);
    // The first printer got the handshake and no folder request, because a folder is requested
    // only for the current device. The logs are cleared after each check so that the next one sees
    // new commands alone.
    QCOMPARE(first.commands(), QStringList{"$Velmoria,shake"});
    first.clearCommands();
    QCOMPARE(second.commands(), (QStringList{"$Velmoria,shake", "$Velmoria,getfile,1,/"}));
    second.clearCommands();
    const QModelIndex firstRow = list(*window, "listView_devices")->model()->index(0, 0);
    QCOMPARE(firstRow.data(Qt::ToolTipRole).toString(), QString("127.0.0.1"));

    // The other printer is listed once it is picked.
    list(*window, "listView_devices")->setCurrentIndex(firstRow);
    // Picking the row is what sends the request. settled() could not have become true for this row
    // earlier, although its client was already Ready.
    QTRY_VERIFY(settled(*window, 0));
    QCOMPARE(first.commands(), QStringList{"$Velmoria,getfile,1,/"});
}

void TestPrintLinkWindowDevices::addCommand()
{
    const QHostAddress address = runOwnLoopback();
    PrinterStub onPort(QStringLiteral("Vat-6666"), address, kPrinterPort);
    // The port is fixed, so another process may hold it. Failing here names the cause; without the
    // check the test would end in a time-out further down.
    QVERIFY2(onPort.printer.isBound(), qPrintable(QString("port 6666 of %1 is taken").arg(address.toString())));
    // Restored with another port: the add command does not take it for the same printer.
    PrinterStub elsewhere(QStringLiteral("Vat-other"), address);
    seed({&elsewhere});
    auto window = open(m_script);
    auto *field = part<QLineEdit>(*window, "lineEdit_addr");
    // The trailing space is deliberate input: the address has to be accepted with the blank around
    // it.
    field->setText(address.toString() + QLatin1Char(' '));
    button(*window, "pushButton_addDevice")->click();
    QCOMPARE(list(*window, "listView_devices")->model()->rowCount(), 2);
    // The seeded device has the same address, so a second row with this port shows that address
    // and port together identify a device.
    QCOMPARE(client(*window, 1)->devicePort(), kPrinterPort);
    QCOMPARE(list(*window, "listView_devices")->currentIndex().row(), 1);
    QTRY_VERIFY(settled(*window, 1));
    QTRY_COMPARE(deviceTexts(*window).value(1), QString("Vat-6666"));

    // The same address again selects the device it has.
    list(*window, "listView_devices")->setCurrentIndex(list(*window, "listView_devices")->model()->index(0, 0));
    button(*window, "pushButton_addDevice")->click();
    QCOMPARE(list(*window, "listView_devices")->model()->rowCount(), 2);
    QCOMPARE(list(*window, "listView_devices")->currentIndex().row(), 1);
    QCOMPARE(status(*window), QString("%1已添加").arg(address.toString()));
    // The log was not cleared since the first add, so these two commands are the handshake and
    // listing of that add. The second click brought no further handshake.
    QCOMPARE(onPort.commands(), (QStringList{"$Velmoria,shake", "$Velmoria,getfile,1,/"}));
}

void TestPrintLinkWindowDevices::addRefusesNonAddresses_data()
{
    // The rows carry just the input, since the outcome is the same for each: no device is added
    // and one status text appears. "out of range" fails as an address because 300 does not fit in
    // a byte.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("a name") << QString("printer.local");
    QTest::newRow("out of range") << QString("192.168.1.300");
}

void TestPrintLinkWindowDevices::addRefusesNonAddresses()
{
    QFETCH(QString, text);
    seed({});
    auto window = open(m_script);
    part<QLineEdit>(*window, "lineEdit_addr")->setText(text);
    button(*window, "pushButton_addDevice")->click();
    QCOMPARE(list(*window, "listView_devices")->model()->rowCount(), 0);
    QCOMPARE(status(*window), QString("地址栏为空"));
}

void TestPrintLinkWindowDevices::buttonsFollowState_data()
{
    // The states are entered one after the other, and a state changes just some of the controls.
    // What it leaves alone keeps the look of the state before, which is why some rows differ only
    // in the path taken.
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QStringList>("controls");
    // The device is Ready and listed, nothing selected in its folder (so the listing left
    // delete off), then passes the states given. The controls: connect, information, delete
    // device, send, root and up, delete file, start or stop, pause or resume.
    const int offline = PrintLink::OffLine, busy = PrintLink::Busy, building = PrintLink::Building,
              paused = PrintLink::Paused, uploading = PrintLink::FileDowloading;
    QTest::newRow("ready") << QList<int>()
                           << QStringList{"on 断开", "off", "on", "on", "on", "off", "off 开始打印", "off 暂停打印"};
    QTest::newRow("offline") << QList<int>{offline}
                             << QStringList{"on 连接", "off", "on", "off", "off", "off", "off 开始打印", "off 暂停打印"};
    // Busy turns off connect, information and delete device, but send and the folder buttons stay
    // on as Ready left them.
    QTest::newRow("busy keeps what it does not name")
        << QList<int>{busy} << QStringList{"off 断开", "off", "off", "on", "on", "off", "off 开始打印", "off 暂停打印"};
    QTest::newRow("building") << QList<int>{building}
                              << QStringList{"off 断开", "on", "off", "off", "off", "off", "on 停止打印", "on 暂停打印"};
    // Compare with the next row: both end in Paused, but here Building has already turned connect,
    // delete device, send and the folder buttons off, and Paused does not turn them on again.
    // Straight from Ready they are still on.
    QTest::newRow("paused after building")
        << QList<int>{building, paused}
        << QStringList{"off 断开", "on", "off", "off", "off", "off", "on 停止打印", "on 恢复打印"};
    QTest::newRow("paused straight from ready")
        << QList<int>{paused} << QStringList{"on 断开", "on", "on", "on", "on", "off", "on 停止打印", "on 恢复打印"};
    QTest::newRow("uploading") << QList<int>{uploading}
                               << QStringList{"off 断开", "off", "off", "off", "off", "off", "off 开始打印", "off 暂停打印"};
    // Uploading puts the start and pause texts back but not their enabled state. After Building
    // both stay on; straight from Ready, as in the row above, both are off.
    QTest::newRow("uploading after building keeps start and pause on")
        << QList<int>{building, uploading}
        << QStringList{"off 断开", "off", "off", "off", "off", "off", "on 开始打印", "on 暂停打印"};
}

void TestPrintLinkWindowDevices::buttonsFollowState()
{
    QFETCH(QList<int>, states);
    QFETCH(QStringList, controls);
    PrinterStub stub("Vat-A");
    // The folder is filled although nothing gets picked in it, so the "off" for delete file and
    // start comes from the missing selection and not from an empty list.
    stub.folders["/"] = QStringList{"a.olk", "jobs"};
    seed({&stub});
    auto window = open(m_script);
    // The handshake and the listing change the state themselves. Forcing states before they are
    // over would let a late reply overwrite them.
    QTRY_VERIFY(settled(*window, 0));
    for (int state : states)
        d(client(*window, 0))->enterState(PrintLink::PrintLinkState(state));

    const auto shown = [&](const char *name, bool withText) { return look(button(*window, name), withText); };
    QCOMPARE(shown("pushButton_connDevice", true), controls.at(0));
    QCOMPARE(shown("pushButton_showDeviceState", false), controls.at(1));
    QCOMPARE(shown("pushButton_delDevice", false), controls.at(2));
    QCOMPARE(shown("pushButton_sendFilesToDevice", false), controls.at(3));
    // Root and up share entry 4 of the table, so the eight strings cover nine buttons.
    QCOMPARE(shown("pushButton_turnToDeviceRootDir", false), controls.at(4));
    QCOMPARE(shown("pushButton_turnToDeviceUpDir", false), controls.at(4));
    QCOMPARE(shown("pushButton_delDeviceFile", false), controls.at(5));
    QCOMPARE(shown("pushButton_startStopBuild", true), controls.at(6));
    QCOMPARE(shown("pushButton_pauseResumeBuild", true), controls.at(7));
    // The list is empty in the "ready" row, and last() must not be called on an empty list, so
    // isEmpty() is tested first. isVisibleTo() is used because the window is not shown here:
    // isVisible() would be false whatever the frame's own setting.
    const bool uploading = !states.isEmpty() && states.last() == PrintLink::FileDowloading;
    QCOMPARE(part<QFrame>(*window, "frame_fileWaitSend")->isVisibleTo(window.get()), uploading);
    // The property follows the last state alone. After {building, uploading} it reads
    // "NotBuilding" although the button is still on, and in Paused it does so while the text says
    // 停止打印.
    const bool building = !states.isEmpty() && states.last() == PrintLink::Building;
    QCOMPARE(button(*window, "pushButton_startStopBuild")->property("stateProperty").toString(),
             QString(building ? "Building" : "NotBuilding"));
}

void TestPrintLinkWindowDevices::selectionShowsDevice()
{
    PrinterStub uploading("Vat-A"), offline("Vat-B");
    uploading.folders["/"] = QStringList{"a.olk"};
    offline.answering = false;
    seed({&uploading, &offline});
    auto window = open(m_script);
    QListView *devices = list(*window, "listView_devices");
    // The last restored device is current at the start, so row 0 has to be picked before its
    // folder is listed and settled() can become true.
    devices->setCurrentIndex(devices->model()->index(0, 0));
    QTRY_VERIFY(settled(*window, 0));
    d(client(*window, 0))->enterState(PrintLink::FileDowloading);
    QVERIFY(part<QFrame>(*window, "frame_fileWaitSend")->isVisibleTo(window.get()));

    // The printer that never answered: only delete and connect among its buttons.
    d(client(*window, 1))->enterState(PrintLink::OffLine);
    devices->setCurrentIndex(devices->model()->index(1, 0));
    QVERIFY(!part<QFrame>(*window, "frame_fileWaitSend")->isVisibleTo(window.get()));
    QCOMPARE(look(button(*window, "pushButton_connDevice"), true), QString("on 连接"));
    QCOMPARE(look(button(*window, "pushButton_delDevice"), false), QString("on"));
    QCOMPARE(look(button(*window, "pushButton_showDeviceState"), false), QString("off"));
    QCOMPARE(names(list(*window, "listView_sdFiles")), QStringList());

    // Selected in Ready, delete of the printer folder is on before anything is picked there.
    d(client(*window, 0))->enterState(PrintLink::Ready);
    devices->setCurrentIndex(devices->model()->index(0, 0));
    QVERIFY(!part<QFrame>(*window, "frame_fileWaitSend")->isVisibleTo(window.get()));
    // Compared without waiting, so the names must come from what the device already holds and not
    // from a new request. This is the listing made when the row was first selected.
    QCOMPARE(names(list(*window, "listView_sdFiles")), QStringList{"a.olk"});
    QVERIFY(!list(*window, "listView_sdFiles")->selectionModel()->hasSelection());
    QVERIFY(button(*window, "pushButton_delDeviceFile")->isEnabled());
    QVERIFY(!button(*window, "pushButton_startStopBuild")->isEnabled());
}

void TestPrintLinkWindowDevices::connectAndDisconnect()
{
    PrinterStub stub("Vat-A");
    seed({&stub});
    auto window = open(m_script);
    QTRY_VERIFY(settled(*window, 0));
    // Drops the handshake and listing of the start, so that the disconnect is the one command left
    // to compare.
    stub.clearCommands();
    QAbstractButton *connectButton = button(*window, "pushButton_connDevice");
    connectButton->click();
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::OffLine);
    QCOMPARE(stub.commands(), QStringList{"$Velmoria,unconnect"});
    stub.clearCommands();
    QCOMPARE(connectButton->text(), QString("连接"));
    connectButton->click();
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    // By the time the client is Ready again the printer has seen the handshake alone, with no
    // second folder request.
    QCOMPARE(stub.commands(), QStringList{"$Velmoria,shake"});
    stub.clearCommands();
    QCOMPARE(connectButton->text(), QString("断开"));

    // A printing printer is neither disconnected nor deleted.
    d(client(*window, 0))->enterState(PrintLink::Building);
    // Both buttons are off in Building, and click() does nothing on a disabled button. The slots
    // are therefore called by name to reach their own check. The names are strings, so renaming a
    // slot shows up here at run time, not when compiling.
    QMetaObject::invokeMethod(window.get(), "on_pushButton_connDevice_clicked");
    QCOMPARE(status(*window), QString("等待打印机停止工作！"));
    QMetaObject::invokeMethod(window.get(), "on_pushButton_delDevice_clicked");
    QCOMPARE(status(*window), QString("等待打印机停止工作！"));
    QCOMPARE(list(*window, "listView_devices")->model()->rowCount(), 1);
    QCOMPARE(stub.commands(), QStringList());
}

void TestPrintLinkWindowDevices::deleteDevice()
{
    PrinterStub first("Vat-A"), second("Vat-B");
    first.folders["/"] = QStringList{"a.olk"};
    second.folders["/"] = QStringList{"b.olk"};
    // The order is reversed on purpose: first becomes row 1, the last one restored, and is
    // therefore current when delete is clicked.
    seed({&second, &first});
    auto window = open(m_script);
    QTRY_VERIFY(settled(*window, 1));
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    QCOMPARE(names(list(*window, "listView_sdFiles")), QStringList{"a.olk"});
    first.clearCommands();

    // A QPointer turns null when its object is destroyed. The two are checked right after the
    // click, with no event loop in between, so the client and its upload queue have to be gone
    // when the slot returns.
    QPointer<PrintLink> deleted = client(*window, 1);
    QPointer<FileListDownload> queue = &device(*window, 1)->m_fileListDownload;
    QPointer<DeviceItem> kept = device(*window, 0);
    button(*window, "pushButton_delDevice")->click();
    QVERIFY(!deleted);
    QVERIFY(!queue);
    QCOMPARE(list(*window, "listView_devices")->model()->rowCount(), 1);
    // Compares addresses: the remaining device must be the same object as before, not one built
    // anew for the row.
    QCOMPARE(device(*window, 0), kept.data());
    QTRY_COMPARE(first.commands(), QStringList{"$Velmoria,unconnect"});
    // The list selects the printer left, and the window shows that one.
    QCOMPARE(list(*window, "listView_devices")->currentIndex().row(), 0);
    QTRY_COMPARE(names(list(*window, "listView_sdFiles")), QStringList{"b.olk"});
    // Delete device is off while the client is Busy with the listing, and a click on a disabled
    // button is lost. The second delete therefore waits until the device has settled.
    QTRY_VERIFY(settled(*window, 0));

    // With no printer left nothing is selected: every device button is off, the list empty.
    button(*window, "pushButton_delDevice")->click();
    QCOMPARE(list(*window, "listView_devices")->model()->rowCount(), 0);
    QVERIFY(!list(*window, "listView_devices")->selectionModel()->hasSelection());
    QCOMPARE(names(list(*window, "listView_sdFiles")), QStringList());
    for (const char *name : {"pushButton_connDevice", "pushButton_showDeviceState", "pushButton_delDevice",
                             "pushButton_sendFilesToDevice", "pushButton_turnToDeviceRootDir",
                             "pushButton_turnToDeviceUpDir", "pushButton_delDeviceFile", "pushButton_startStopBuild",
                             "pushButton_pauseResumeBuild"})
        QVERIFY2(!button(*window, name)->isEnabled(), name);
}

void TestPrintLinkWindowDevices::informationFrame()
{
    PrinterStub first("Vat-A"), second("Vat-B");
    seed({&first, &second});
    auto window = open(m_script);
    QTRY_VERIFY(settled(*window, 1));
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    QListView *devices = list(*window, "listView_devices");
    PrintLink *printing = client(*window, 1);
    // Set before the state, so that the dialog finds a file name when it opens and shows it
    // without a report from the printer.
    d(printing)->buildInfo.fileName = "cube.olk";
    d(printing)->enterState(PrintLink::Building);
    window->show();
    QVERIFY(button(*window, "pushButton_showDeviceState")->isEnabled());
    button(*window, "pushButton_showDeviceState")->click();

    const QList<DeviceInfoDialog *> dialogs = window->findChildren<DeviceInfoDialog *>();
    QCOMPARE(dialogs.size(), 1);
    DeviceInfoDialog *dialog = dialogs.first();
    auto *frame = qobject_cast<FramelessWindow *>(dialog->parentWidget());
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    // The end of the test depends on this attribute: closing the frame has to destroy it, so that
    // the next click builds a new one for another printer.
    QVERIFY(frame->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->windowTitle(), QString("Vat-B:127.0.0.1"));
    QCOMPARE(dialog->findChild<QLineEdit *>("lineEdit_buildFileName")->text(), QString("cube.olk"));

    // A status report from the printer reaches the open dialog.
    second.printer.send("$Velmoria,updata,11,print,ring.olk,300,42,126,00:12,01:40,3.5,standard,1.2,0.05");
    QTRY_COMPARE(dialog->findChild<QLineEdit *>("lineEdit_buildFileName")->text(), QString("ring.olk"));
    QCOMPARE(dialog->findChild<QLineEdit *>("lineEdit_buildProgress")->text(), QString("42"));

    // Turning to the control tab asks the printer; its answer fills the boxes; apply sends them.
    second.clearCommands();
    dialog->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
    QTRY_COMPARE(dialog->findChild<QSpinBox *>("spinBox_uvPower")->value(), 80);
    QCOMPARE(dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_exposeBottomTimes")->value(), 2.5);
    QCOMPARE(second.commands(), QStringList{"$Velmoria,getpara"});
    second.clearCommands();
    // The query has to be finished before apply sends its command, because the client reports a
    // command as not sent while the previous one has no answer.
    QTRY_COMPARE(printing->getState(), PrintLink::Building);
    dialog->findChild<QSpinBox *>("spinBox_uvPower")->setValue(90);
    dialog->findChild<QPushButton *>("pushButton_apply")->click();
    // Eight values follow the count. The second is the 2.5 read from the box above and the last is
    // the new 90 in place of 80; the others go back as the printer gave them.
    QTRY_COMPARE(second.commands(), QStringList{"$Velmoria,setpara,8,5,2.5,1.5,1,6,3,4,90"});

    // The other printer's "信息" raises the frame that is open, still bound to the first.
    d(client(*window, 0))->enterState(PrintLink::Building);
    devices->setCurrentIndex(devices->model()->index(0, 0));
    button(*window, "pushButton_showDeviceState")->click();
    QCOMPARE(window->findChildren<DeviceInfoDialog *>().size(), 1);
    QCOMPARE(dialog->windowTitle(), QString("Vat-B:127.0.0.1"));

    // Cancel closes the frame, which deletes itself; the next click opens a new one.
    QPointer<FramelessWindow> closed = frame;
    dialog->findChild<QPushButton *>("pushButton_cancel")->click();
    // The frame is destroyed through the event loop and not inside the click, so this waits.
    // Afterwards frame and dialog point to destroyed objects and must not be used again.
    QTRY_VERIFY(!closed);
    button(*window, "pushButton_showDeviceState")->click();
    QCOMPARE(window->findChildren<DeviceInfoDialog *>().size(), 1);
    QCOMPARE(window->findChild<DeviceInfoDialog *>()->windowTitle(), QString("Vat-A:127.0.0.1"));
}

void TestPrintLinkWindowDevices::closeWhileUploading_data()
{
    // The columns are how many printers upload, the answers given in order, how many questions
    // must appear and whether the window closes. There is one question per uploading printer until
    // one is refused: with two uploading and Cancel first, a single question is asked.
    QTest::addColumn<int>("uploading");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("closed");
    using B = int;
    QTest::newRow("nothing uploading") << 0 << QList<B>() << 0 << true;
    QTest::newRow("two uploading, cancel the first") << 2 << QList<B>{QMessageBox::Cancel} << 1 << false;
    QTest::newRow("two uploading, ok and cancel") << 2 << QList<B>{QMessageBox::Ok, QMessageBox::Cancel} << 2 << false;
    QTest::newRow("two uploading, ok twice") << 2 << QList<B>{QMessageBox::Ok, QMessageBox::Ok} << 2 << true;
}

void TestPrintLinkWindowDevices::closeWhileUploading()
{
    QFETCH(int, uploading);
    QFETCH(QList<int>, answers);
    QFETCH(int, asked);
    QFETCH(bool, closed);
    PrinterStub first("Vat-A"), second("Vat-B"), third("Vat-C");
    seed({&first, &second, &third});
    // The window records its questions in this object, so it is declared first and outlives the
    // window.
    PromptScript script;
    for (int answer : answers)
        script.answers << QMessageBox::StandardButton(answer);
    auto window = open(script);
    // All three must have finished connecting; a handshake still under way would put a device back
    // to Ready after its state was forced below.
    for (int row = 0; row < 3; ++row)
        QTRY_COMPARE(client(*window, row)->getState(), PrintLink::Ready);
    // With two uploading, these are rows 0 and 2. The idle device between them shows that the
    // search goes on past a row with nothing to ask.
    for (int row = 0; row < uploading; ++row)
        d(client(*window, row * 2))->enterState(PrintLink::FileDowloading);
    window->show();
    // close() returns false when the window refuses the close event. The scripted answers are used
    // up inside this call, so the counts can be compared at once.
    QCOMPARE(window->close(), closed);
    QCOMPARE(script.titles.size(), asked);
    for (int i = 0; i < asked; ++i) {
        QCOMPARE(script.titles.at(i), QString("是否关闭窗口"));
        QCOMPARE(script.texts.at(i), QString("正在传输文件，确认关闭窗口吗？"));
    }
    QCOMPARE(window->isVisible(), !closed);
}

void TestPrintLinkWindowDevices::languageChange()
{
    PrinterStub stub("Vat-A");
    seed({&stub});
    auto window = open(m_script);
    QTRY_VERIFY(settled(*window, 0));
    // A state whose button texts differ from those of an idle device, so that texts merely reset
    // to the form would fail the checks below.
    d(client(*window, 0))->enterState(PrintLink::Paused);
    part<QLineEdit>(*window, "lineEdit_addr")->setText("10.0.0.9");
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window.get(), &change);
    // The form's texts come back, the sample address included, and so do the state's texts.
    QCOMPARE(part<QLineEdit>(*window, "lineEdit_addr")->text(), QString("192.168.1.100"));
    QCOMPARE(button(*window, "pushButton_startStopBuild")->text(), QString("停止打印"));
    QCOMPARE(button(*window, "pushButton_pauseResumeBuild")->text(), QString("恢复打印"));
    QCOMPARE(button(*window, "pushButton_connDevice")->text(), QString("断开"));
    QCOMPARE(button(*window, "pushButton_addDevice")->text(), QString("添加设备"));
}

void TestPrintLinkWindowDevices::messagesOfAnyDevice_data()
{
    // The number selects the signal in the switch of messagesOfAnyDevice(), so a new row needs a
    // case there as well.
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("message");
    QTest::newRow("rename done") << 0 << "设备名设置成功";
    QTest::newRow("rename refused") << 1 << "设备名设置失败";
    QTest::newRow("paused") << 2 << "已暂停";
    QTest::newRow("pause refused") << 3 << "暂停失败";
    QTest::newRow("stopped") << 4 << "已停止";
    QTest::newRow("stop refused") << 5 << "停止失败";
    QTest::newRow("files deleted") << 6 << "已删除文件";
    QTest::newRow("an error as it comes") << 7 << "遇到错误, 指令:x, 反馈:y";
    QTest::newRow("a command still pending") << 8 << "未发送，因为上一条指令 getfile 未反馈";
    // The blank at the end belongs to the expected text. The 1000 sent with the signal does not
    // appear in it.
    QTest::newRow("a time-out") << 9 << "发送指令gopause超时 ";
}

void TestPrintLinkWindowDevices::messagesOfAnyDevice()
{
    QFETCH(int, report);
    QFETCH(QString, message);
    PrinterStub first("Vat-A"), second("Vat-B");
    seed({&first, &second});
    auto window = open(m_script);
    QTRY_VERIFY(settled(*window, 1));
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    // The device that is not selected reports.
    PrintLink *other = client(*window, 0);
    switch (report) {
    case 0: emit other->response_setName(true, "x"); break;
    case 1: emit other->response_setName(false, "x"); break;
    case 2: emit other->response_goPause(true); break;
    case 3: emit other->response_goPause(false); break;
    case 4: emit other->response_goStop(true); break;
    case 5: emit other->response_goStop(false); break;
    case 6: emit other->response_delFile({"/a.olk"}); break;
    case 7: emit other->response_error(message); break;
    case 8: emit other->waitForPreCmd("getfile"); break;
    case 9: emit other->hasTimeout("gopause", 1000); break;
    }
    // Queued: the message shows once the report has returned.
    QVERIFY(status(*window) != message);
    QTRY_COMPARE(status(*window), message);
}

void TestPrintLinkWindowDevices::settingsAtDestruction()
{
    PrinterStub first("Vat-A"), second("Vat-B");
    QVERIFY(m_local.isValid());
    QVERIFY(QDir(m_local.path()).mkpath("inner"));
    seed({&first, &second}, m_local.path());
    {
        auto window = open(m_script);
        QTRY_VERIFY(settled(*window, 1));
        QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
        // Clears the connection traffic, so that what is found after the block was sent while the
        // window was being destroyed.
        first.clearCommands();
        second.clearCommands();
        part<QLineEdit>(*window, "lineEdit_addr")->setText("10.1.2.3");
        QListView *local = list(*window, "listView_localFiles");
        QCOMPARE(QDir(local->model()->data(local->rootIndex(), QFileSystemModel::FilePathRole).toString()),
                 QDir(m_local.path()));
        // Moves away from the seeded folder. The saved value then has to be the folder shown last
        // and not the one read at the start.
        emit local->doubleClicked(static_cast<QFileSystemModel *>(local->model())->index(m_local.filePath("inner")));
    }
    // Every printer is told goodbye, and the list comes back in the same order.
    QTRY_COMPARE(first.commands(), QStringList{"$Velmoria,unconnect"});
    QTRY_COMPARE(second.commands(), QStringList{"$Velmoria,unconnect"});
    // Opened after the window is gone, since the values under test are those written by its
    // destruction.
    QSettings settings;
    settings.beginGroup("PrintLinkWindow");
    QCOMPARE(settings.value("DeviceAddr").toString(), QString("10.1.2.3"));
    QCOMPARE(settings.value("CurrentDir").toString(), m_local.filePath("inner"));
    QCOMPARE(settings.beginReadArray("DeviceList"), 2);
    for (int i = 0; i < 2; ++i) {
        settings.setArrayIndex(i);
        const PrinterStub &stub = i == 0 ? first : second;
        QCOMPARE(settings.value("deviceAddr").toString(), QString("127.0.0.1"));
        // Both devices have the same address, so the order of the list can be told from the ports
        // alone.
        QCOMPARE(settings.value("devicePort").toInt(), int(stub.printer.port()));
    }
    settings.endArray();
}

void TestPrintLinkWindowDevices::styleSheetEditor()
{
    seed({});
    auto window = open(m_script);
    const QString original = window->styleSheet();
    // The frame asks for no context menus of its own; a host that lets it gets the editor.
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    window->show();
    // The signal is emitted directly, with no mouse event. The test goes on when it returns, so
    // the menu has to open without blocking.
    emit window->customContextMenuRequested(QPoint(20, 20));
    auto *menu = window->findChild<QMenu *>();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QString("编辑界面"));
    // Puts a different sheet on the window, so that finding the original again below proves that
    // opening the editor has read it anew.
    window->setStyleSheet("QWidget { color: red; }");
    menu->actions().first()->trigger();

    // Opening reads the sheet again and shows it; "更新" applies what the user wrote.
    auto *text = window->findChild<QPlainTextEdit *>();
    QVERIFY(text);
    QVERIFY(text->window()->isVisible());
    QVERIFY(text->window() != window.get());
    QCOMPARE(window->styleSheet(), original);
    QCOMPARE(text->toPlainText(), original);
    text->setPlainText("QPushButton { color: yellow; }");
    // Takes the first button found in the editor's window; the text check after it makes sure that
    // it is the one meant.
    auto *update = text->window()->findChild<QPushButton *>();
    QCOMPARE(update->text(), QString("更新"));
    update->click();
    QCOMPARE(window->styleSheet(), QString("QPushButton { color: yellow; }"));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPrintLinkWindowDevices)
#include "tst_printlinkwindowdevices.moc"
