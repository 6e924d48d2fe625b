// The file half of the network window, driven as a user would: the local folder, the printer
// folder, uploads with the overwrite question, cancelling, deleting and print control.

#include "deviceitem.h"
#include "filenameitem.h"
#include "windowrig.h"

#include <QFileSystemModel>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace WindowRig;

namespace {

// True once the handshake is over and the folder of this printer has been listed. openOn() waits
// for it, so tests that start there may use the printer's list at once.
bool settled(const PrintLinkWindow &window, int row)
{
    PrintLink *c = client(window, row);
    return c && c->getState() == PrintLink::Ready && c->hasInitCurDir();
}

// The cast holds as long as the view is attached directly to the QFileSystemModel. With a proxy
// model in between, this function and the indexes passed to doubleClicked() would have to change.
QFileSystemModel *localModel(const PrintLinkWindow &window)
{
    return static_cast<QFileSystemModel *>(list(window, "listView_localFiles")->model());
}

// Gives an empty string at the top level, where the root index is invalid. localTopLevel()
// therefore tests the index itself there.
QString localFolder(const PrintLinkWindow &window)
{
    return localModel(window)->filePath(list(window, "listView_localFiles")->rootIndex());
}

// The target paths of the uploads the printer was asked to prepare, in order.
QStringList uploads(const PrinterStub &stub)
{
    // Command 8 asks the printer to prepare a file, and the target path starts at byte 16 of its
    // payload. A file that is cancelled later is listed too, as cancelUpload() shows.
    QStringList out;
    for (const UploadPacket &packet : stub.storage.packets) {
        if (packet.command == 8)
            out << QString::fromLocal8Bit(packet.payload.mid(16));
    }
    return out;
}

} // namespace

// Most tests get their window from openOn(), which returns null when the start fails, so they
// check it before the first use. They share the local folder filled in initTestCase(): a test that
// adds a file must remove it again, because others compare the complete listing.
class TestPrintLinkWindowFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void localNavigation();
    void localTopLevel();
    void printerUpFolder_data();
    void printerUpFolder();
    void printerFolders();
    void uploadAsksBeforeOverwriting_data();
    void uploadAsksBeforeOverwriting();
    void foldersAreNotUploaded();
    void finishedUploadBecomesCurrent();
    void cancelUpload();
    void deletePrinterFiles_data();
    void deletePrinterFiles();
    void printControl();
    void commaInPrinterName();
    void screenshotOfTwoPrinters();

private:
    // A window on one printer stub whose root holds a.olk and the folder jobs.
    std::unique_ptr<PrintLinkWindow> openOn(PrinterStub &stub);
    // Creates or overwrites a file below m_local and returns its path, or an empty string if it
    // cannot be opened. The folder has to exist already.
    QString writeFile(const QString &relative, int size = 2000);

    QTemporaryDir m_settings;
    QTemporaryDir m_local;
    // Answers for the message boxes and the folder dialog, and a record of the questions asked.
    // The window reads it while it runs, so a test can change it after opening.
    PromptScript m_script;
};

void TestPrintLinkWindowFiles::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QVERIFY(m_local.isValid());
    useSettingsIn(m_settings.path());
    // Comes before the files, since opening a file for writing does not create the folder that
    // sub/c.olk needs.
    QVERIFY(QDir(m_local.path()).mkpath("sub/deeper"));
    writeFile("a.olk");
    writeFile("b.olk", 5000);
    writeFile("notes.txt", 10);
    writeFile("sub/c.olk");
}

void TestPrintLinkWindowFiles::init()
{
    // Runs before each test and each data row. Answers left over or titles recorded by the
    // previous one would otherwise count in the next.
    m_script = PromptScript();
}

QString TestPrintLinkWindowFiles::writeFile(const QString &relative, int size)
{
    QFile file(m_local.filePath(relative));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The bytes start out uninitialized and are all set by the loop. For "a.olk", five characters
    // long, byte 0 is 5, byte 1 is 18 and byte 20 is 265, which wraps to 9. The content is the
    // same in every run.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + relative.size());
    file.write(bytes);
    return file.fileName();
}

std::unique_ptr<PrintLinkWindow> TestPrintLinkWindowFiles::openOn(PrinterStub &stub)
{
    stub.folders["/"] = QStringList{"a.olk", "jobs"};
    stub.folders["/jobs"] = QStringList{"x.olk", "deep"};
    stub.folders["/jobs/deep"] = QStringList();
    seed({&stub}, m_local.path());
    auto window = open(m_script);
    // Shown, as a list view fetches the folders it is to show only when it is on screen.
    window->show();
    // The printer answers and the local list fills from the file system's thread; a window that
    // does not get there is none to test.
    const int entries = QDir(m_local.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    // A QTRY macro leaves the function with a plain return, which does not compile where a value
    // is returned. The wait is therefore written out and its result checked by hand.
    const bool ready = QTest::qWaitFor([&] {
        return settled(*window, 0) && names(list(*window, "listView_localFiles")).size() == entries;
    });
    if (!ready)
        return nullptr;
    // Drops the handshake and the first listing, so that the test sees only the commands it causes
    // itself.
    stub.clearCommands();
    return window;
}

void TestPrintLinkWindowFiles::localNavigation()
{
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    QListView *local = list(*window, "listView_localFiles");
    QCOMPARE(names(local), (QStringList{"sub", "a.olk", "b.olk", "notes.txt"}));
    // Files outside the supported suffixes are shown, but disabled.
    QVERIFY(!(local->model()->flags(localModel(*window)->index(m_local.filePath("notes.txt"))) & Qt::ItemIsEnabled));

    // A double click on a file must leave the folder as it is; only the one on sub below changes
    // it.
    emit local->doubleClicked(localModel(*window)->index(m_local.filePath("a.olk")));
    QCOMPARE(localFolder(*window), m_local.path());
    emit local->doubleClicked(localModel(*window)->index(m_local.filePath("sub")));
    QCOMPARE(localFolder(*window), m_local.filePath("sub"));
    // The folder changes at once, but its entries are read in another thread, so the names need a
    // wait.
    QTRY_COMPARE(names(local), (QStringList{"deeper", "c.olk"}));

    button(*window, "pushButton_turnToUpDir")->click();
    QCOMPARE(localFolder(*window), m_local.path());

    m_script.folder = m_local.filePath("sub/deeper");
    button(*window, "pushButton_turnToLocalDir")->click();
    QCOMPARE(localFolder(*window), m_local.filePath("sub/deeper"));
    // An empty folder stands for a dialog closed without a choice, and the window has to stay
    // where it is.
    m_script.folder.clear();
    button(*window, "pushButton_turnToLocalDir")->click();
    QCOMPARE(localFolder(*window), m_local.filePath("sub/deeper"));
}

void TestPrintLinkWindowFiles::localTopLevel()
{
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    // Starts at the root, so that the first step up reaches the top level and the second finds
    // nothing above.
    m_script.folder = QStringLiteral("/");
    button(*window, "pushButton_turnToLocalDir")->click();
    QCOMPARE(localFolder(*window), QString("/"));
    // Above the root lies the top level, and the top level has nothing above it.
    button(*window, "pushButton_turnToUpDir")->click();
    QVERIFY(!list(*window, "listView_localFiles")->rootIndex().isValid());
    button(*window, "pushButton_turnToUpDir")->click();
    QVERIFY(!list(*window, "listView_localFiles")->rootIndex().isValid());
}

void TestPrintLinkWindowFiles::printerUpFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("parent");
    // The parent is what is left of the last slash: "/jobs/deep" gives "/jobs". For "/jobs"
    // nothing would remain, and the root "/" is expected in its place. The root is its own parent.
    QTest::newRow("two levels down") << "/jobs/deep" << "/jobs";
    QTest::newRow("one level down") << "/jobs" << "/";
    QTest::newRow("the root") << "/" << "/";
}

void TestPrintLinkWindowFiles::printerUpFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, parent);
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    PrintLink *c = client(*window, 0);
    // Goes to the folder through the client and not through the list. Both waits are needed: the
    // listing has to be finished before the log is cleared, or its command would be counted with
    // that of the button.
    c->getFilesOnSd(folder);
    QTRY_COMPARE(c->getCurSdDir(), folder);
    QTRY_COMPARE(c->getState(), PrintLink::Ready);
    stub.clearCommands();
    button(*window, "pushButton_turnToDeviceUpDir")->click();
    // A request is expected for the root as well: pressing up there lists "/" again.
    QTRY_COMPARE(stub.commands(), QStringList{"$Velmoria,getfile,1," + parent});
    stub.clearCommands();
    QTRY_COMPARE(c->getCurSdDir(), parent);
    QTRY_COMPARE(names(list(*window, "listView_sdFiles")), stub.folders.value(parent));
}

void TestPrintLinkWindowFiles::printerFolders()
{
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    QListView *printer = list(*window, "listView_sdFiles");
    QCOMPARE(names(printer), (QStringList{"a.olk", "jobs"}));

    // A printable file is no folder; anything else is asked for as one.
    emit printer->doubleClicked(printer->model()->index(0, 0));
    emit printer->doubleClicked(printer->model()->index(1, 0));
    QTRY_COMPARE(names(printer), (QStringList{"x.olk", "deep"}));
    QCOMPARE(stub.commands(), QStringList{"$Velmoria,getfile,1,/jobs"});
    stub.clearCommands();

    button(*window, "pushButton_turnToDeviceRootDir")->click();
    QTRY_COMPARE(names(printer), (QStringList{"a.olk", "jobs"}));
    QCOMPARE(stub.commands(), QStringList{"$Velmoria,getfile,1,/"});
}

void TestPrintLinkWindowFiles::uploadAsksBeforeOverwriting_data()
{
    QTest::addColumn<QStringList>("onPrinter");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("uploaded");
    QTest::addColumn<QString>("message");
    using B = int;
    // The same content that openOn() gives the stub. Both a.olk and b.olk are picked for upload,
    // but just a.olk is on the printer, so one question is expected.
    const QStringList existing{"a.olk", "jobs"};
    QTest::newRow("yes overwrites") << existing << QList<B>{QMessageBox::Yes} << QStringList{"/a.olk", "/b.olk"}
                                    << QString();
    QTest::newRow("no skips") << existing << QList<B>{QMessageBox::No} << QStringList{"/b.olk"}
                              << QString("已跳过文件：a.olk");
    // Cancel gives up the whole upload: b.olk is not sent either, although there was no question
    // about it. No skips over a.olk alone.
    QTest::newRow("cancel sends nothing") << existing << QList<B>{QMessageBox::Cancel} << QStringList() << QString();
    // Names are compared with regard to case, so A.OLK on the printer is no match for a.olk and
    // nothing is asked.
    QTest::newRow("another case is another file")
        << QStringList{"A.OLK", "B.olk"} << QList<B>() << QStringList{"/a.olk", "/b.olk"} << QString();
}

void TestPrintLinkWindowFiles::uploadAsksBeforeOverwriting()
{
    QFETCH(QStringList, onPrinter);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, uploaded);
    QFETCH(QString, message);
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    // openOn() has already listed the usual content. Other content is put on the stub now and the
    // root button fetches it, because the question depends on the list the window holds and not on
    // the printer itself.
    if (onPrinter != stub.folders["/"]) {
        stub.folders["/"] = onPrinter;
        button(*window, "pushButton_turnToDeviceRootDir")->click();
        QTRY_COMPARE(names(list(*window, "listView_sdFiles")), onPrinter);
        QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    }
    for (int answer : answers)
        m_script.answers << QMessageBox::StandardButton(answer);
    QVERIFY(pick(list(*window, "listView_localFiles"), {"a.olk", "b.olk"}));
    QVERIFY(button(*window, "pushButton_sendFilesToDevice")->isEnabled());
    button(*window, "pushButton_sendFilesToDevice")->click();

    const QStringList asked = answers.isEmpty() ? QStringList() : QStringList{"文件覆盖"};
    QCOMPARE(m_script.titles, asked);
    if (!answers.isEmpty())
        QCOMPARE(m_script.texts.first(),
                 QString("文件:a.olk已存在，选择'是'覆盖，选择'否'跳过，选择'取消'取消文件传输。"));
    // Without a skipped file the status line may hold some other text, so the check only rules out
    // the skip message.
    if (message.isEmpty())
        QVERIFY2(!status(*window).startsWith("已跳过文件"), qPrintable(status(*window)));
    else
        QCOMPARE(status(*window), message);
    // The click queues the files and starts the upload before it returns. A client still Ready at
    // this point therefore shows that nothing was started, with no need to wait.
    if (uploaded.isEmpty()) {
        // The upload would have begun at once.
        QCOMPARE(client(*window, 0)->getState(), PrintLink::Ready);
        QCOMPARE(names(list(*window, "listView_filesWaitSend")), QStringList());
        return;
    }
    QStringList waiting;
    for (const QString &target : uploaded)
        waiting << QFileInfo(target).fileName();
    // Read before the event loop has run, so both files are still waiting. The list empties as the
    // uploads finish, which the QTRY below waits for.
    QCOMPARE(names(list(*window, "listView_filesWaitSend")), waiting);
    QVERIFY(part<QFrame>(*window, "frame_fileWaitSend")->isVisibleTo(window.get()));
    QTRY_COMPARE(names(list(*window, "listView_filesWaitSend")), QStringList());
    QCOMPARE(uploads(stub), uploaded);
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    QVERIFY(!part<QFrame>(*window, "frame_fileWaitSend")->isVisibleTo(window.get()));
}

void TestPrintLinkWindowFiles::foldersAreNotUploaded()
{
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    // The one entry picked is a folder. It has to be dropped before both the overwrite question
    // and the skip message, and it must not reach the queue.
    QVERIFY(pick(list(*window, "listView_localFiles"), {"sub"}));
    button(*window, "pushButton_sendFilesToDevice")->click();
    QCOMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    QCOMPARE(m_script.titles, QStringList());
    QVERIFY2(!status(*window).startsWith("已跳过文件"), qPrintable(status(*window)));
    QCOMPARE(names(list(*window, "listView_filesWaitSend")), QStringList());
}

void TestPrintLinkWindowFiles::finishedUploadBecomesCurrent()
{
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    // Uploads go into the printer folder current when they are queued.
    emit list(*window, "listView_sdFiles")->doubleClicked(list(*window, "listView_sdFiles")->model()->index(1, 0));
    // The target is taken from the current folder when the files are queued, so the listing of
    // /jobs must be complete before the click.
    QTRY_COMPARE(client(*window, 0)->getCurSdDir(), QString("/jobs"));
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    QVERIFY(pick(list(*window, "listView_localFiles"), {"b.olk"}));
    button(*window, "pushButton_sendFilesToDevice")->click();
    QTRY_COMPARE(names(list(*window, "listView_filesWaitSend")), QStringList());
    QCOMPARE(uploads(stub), QStringList{"/jobs/b.olk"});
    // The finished file is added at the end of the list, after the two entries the folder had, and
    // so becomes row 2. It is also made current, and as a printable file it turns start on without
    // being picked.
    QCOMPARE(names(list(*window, "listView_sdFiles")), (QStringList{"x.olk", "deep", "b.olk"}));
    QCOMPARE(list(*window, "listView_sdFiles")->currentIndex().row(), 2);
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    QVERIFY(button(*window, "pushButton_startStopBuild")->isEnabled());
}

void TestPrintLinkWindowFiles::cancelUpload()
{
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    // The first file's first group is held back, so it is still in transfer when cancelled.
    bool hold = true;
    // Called for the packets the stub receives. A non-empty result replaces its answer; an empty
    // one leaves the usual handling. Command 9 carries a group, and the flag makes sure that only
    // the first one is held, so the second file gets through.
    stub.storage.override = [&](const UploadPacket &packet) {
        if (packet.command == 9 && hold) {
            hold = false;
            return QByteArray("hold");
        }
        return QByteArray();
    };
    // a.olk is already on the printer, so the upload begins with the overwrite question.
    m_script.answers = {QMessageBox::Yes};
    QVERIFY(pick(list(*window, "listView_localFiles"), {"a.olk", "b.olk"}));
    button(*window, "pushButton_sendFilesToDevice")->click();
    // Waits until the first group has arrived. From then on a.olk is in transfer and not just
    // waiting, which is the case this test is about.
    QTRY_COMPARE(stub.storage.count(9), 1);
    QListView *waiting = list(*window, "listView_filesWaitSend");
    QCOMPARE(names(waiting), (QStringList{"a.olk", "b.olk"}));
    // Cancel follows the selection in the waiting list: nothing is picked yet, so it is off
    // although a transfer is running.
    QVERIFY(!button(*window, "pushButton_cencelSendFile")->isEnabled());

    QVERIFY(pick(waiting, {"a.olk"}));
    QVERIFY(button(*window, "pushButton_cencelSendFile")->isEnabled());
    button(*window, "pushButton_cencelSendFile")->click();
    QCOMPARE(names(waiting), QStringList{"b.olk"});
    // The stop goes to the printer, then the next file is sent whole.
    QTRY_COMPARE(names(waiting), QStringList());
    QCOMPARE(stub.storage.count(12), 1);
    // Both files were announced to the printer, the cancelled one too. In the folder a.olk is the
    // entry from the start, and b.olk is the one upload that was completed.
    QCOMPARE(uploads(stub), (QStringList{"/a.olk", "/b.olk"}));
    QTRY_COMPARE(stub.folders.value("/"), (QStringList{"a.olk", "jobs", "b.olk"}));
    QVERIFY(!button(*window, "pushButton_cencelSendFile")->isEnabled());
}

void TestPrintLinkWindowFiles::deletePrinterFiles_data()
{
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<int>("answer");
    // The exact command expected, or an empty string if none may be sent. The number in it counts
    // the paths that follow, each a full path on the printer: two for a.olk and jobs.
    QTest::addColumn<QString>("sent");
    QTest::newRow("cancel keeps the files") << QStringList{"a.olk"} << int(QMessageBox::Cancel) << QString();
    QTest::newRow("ok deletes the picked ones") << QStringList{"a.olk", "jobs"} << int(QMessageBox::Ok)
                                                << QString("$Velmoria,delfiles,2,/a.olk,/jobs");
    QTest::newRow("nothing picked sends nothing") << QStringList() << int(QMessageBox::Ok) << QString();
}

void TestPrintLinkWindowFiles::deletePrinterFiles()
{
    QFETCH(QStringList, picked);
    QFETCH(int, answer);
    QFETCH(QString, sent);
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    QListView *printer = list(*window, "listView_sdFiles");
    if (picked.isEmpty()) {
        // Right after the device is selected in Ready, delete is on with nothing picked.
        list(*window, "listView_devices")->selectionModel()->clearSelection();
        list(*window, "listView_devices")->setCurrentIndex(list(*window, "listView_devices")->model()->index(0, 0));
    } else {
        QVERIFY(pick(printer, picked));
    }
    QVERIFY(button(*window, "pushButton_delDeviceFile")->isEnabled());
    m_script.answers = {QMessageBox::StandardButton(answer)};
    button(*window, "pushButton_delDeviceFile")->click();
    // The question comes in all three rows, even with nothing picked, so an OK without files has
    // to end without a command.
    QCOMPARE(m_script.titles, QStringList{"删除设备文件"});
    QCOMPARE(m_script.texts, QStringList{"确认删除设备文件吗？"});
    if (sent.isEmpty()) {
        QCOMPARE(client(*window, 0)->getState(), PrintLink::Ready);
        QCOMPARE(stub.commands(), QStringList());
        return;
    }
    // The printer's answer shows, and the folder is listed again.
    QTRY_COMPARE(status(*window), QString("已删除文件"));
    // The picked entries were all the folder held, so the new listing is empty. The log then holds
    // the delete command and the request that followed it.
    QTRY_COMPARE(names(printer), QStringList());
    QCOMPARE(stub.commands(), (QStringList{sent, "$Velmoria,getfile,1,/"}));
}

void TestPrintLinkWindowFiles::printControl()
{
    PrinterStub stub("Vat-A");
    auto window = openOn(stub);
    QVERIFY(window);
    QListView *printer = list(*window, "listView_sdFiles");
    QAbstractButton *start = button(*window, "pushButton_startStopBuild");
    QAbstractButton *pause = button(*window, "pushButton_pauseResumeBuild");
    // In Ready, start depends on what is picked: a folder leaves it off, a printable file turns it
    // on.
    QVERIFY(pick(printer, {"jobs"}));
    QVERIFY(!start->isEnabled());
    QVERIFY(pick(printer, {"a.olk"}));
    QVERIFY(start->isEnabled());

    start->click();
    QTRY_COMPARE(start->text(), QString("停止打印"));
    QCOMPARE(stub.commands(), QStringList{"$Velmoria,goprint,1,/a.olk"});
    stub.clearCommands();
    QVERIFY(pause->isEnabled());
    QCOMPARE(start->property("stateProperty").toString(), QString("Building"));
    // While printing, stop follows whether anything is picked.
    printer->selectionModel()->clearSelection();
    QVERIFY(!start->isEnabled());
    // The folder that left start off before printing is enough now, because in Building the button
    // means stop. It also stays picked for the steps below.
    QVERIFY(pick(printer, {"jobs"}));
    QVERIFY(start->isEnabled());

    pause->click();
    QTRY_COMPARE(pause->text(), QString("恢复打印"));
    QTRY_COMPARE(status(*window), QString("已暂停"));
    // Resuming sends goprint with /a.olk although jobs is picked, as the log shows further down.
    // The path is that of the file being printed, not the selected one.
    pause->click();
    QTRY_COMPARE(pause->text(), QString("暂停打印"));
    // The printer's answer has to be in before stop is clicked, since a command is not sent while
    // the previous one is pending.
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Building);
    start->click();
    QTRY_COMPARE(start->text(), QString("开始打印"));
    QTRY_COMPARE(status(*window), QString("已停止"));
    QCOMPARE(stub.commands(),
             (QStringList{"$Velmoria,gopause", "$Velmoria,goprint,1,/a.olk", "$Velmoria,gostop"}));
    stub.clearCommands();
    QCOMPARE(start->property("stateProperty").toString(), QString("NotBuilding"));
}

void TestPrintLinkWindowFiles::commaInPrinterName()
{
    PrinterStub stub("Vat-A");
    // Written before openOn(), which counts the folder's entries to know when the local list is
    // complete.
    writeFile("x,y.olk", 700);
    auto window = openOn(stub);
    QVERIFY(window);
    QTRY_VERIFY(names(list(*window, "listView_localFiles")).contains("x,y.olk"));
    QVERIFY(pick(list(*window, "listView_localFiles"), {"x,y.olk"}));
    button(*window, "pushButton_sendFilesToDevice")->click();
    QTRY_COMPARE(names(list(*window, "listView_filesWaitSend")), QStringList());
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    // The upload itself copes with the comma: the file arrives under its full name and becomes
    // current, which is what lets start be clicked without a pick.
    QCOMPARE(list(*window, "listView_sdFiles")->currentIndex().data().value<FileNameItem *>()->m_fileName,
             QString("x,y.olk"));
    stub.clearCommands();

    // The printer would split the name at the comma: the client refuses, and says so.
    button(*window, "pushButton_startStopBuild")->click();
    // Print commands are text with commas between the values, so "/x,y.olk" would arrive as two.
    // The client stays Ready and the printer gets nothing.
    QTRY_COMPARE(status(*window), QString("参数不能含有逗号,不能执行指令: /x,y.olk"));
    QCOMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    QCOMPARE(stub.commands(), QStringList());
    // The local folder is shared by the tests of this class, and localNavigation() expects exactly
    // four entries in it.
    QFile::remove(m_local.filePath("x,y.olk"));
}

void TestPrintLinkWindowFiles::screenshotOfTwoPrinters()
{
    // Two printers, one printing and one receiving files, as the README shows the window.
    QTemporaryDir showcase;
    QVERIFY(QDir(showcase.path()).mkpath("archive"));
    for (const char *name : {"benchy.olk", "dental_arch.olk", "gear_set.olk", "ring_holder.olk", "readme.txt"}) {
        QFile file(showcase.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'x'));
    }
    PrinterStub printing("Orlin Mono 4K"), receiving("Orlin Bench");
    printing.folders["/"] = QStringList{"ring_holder.olk", "benchy.olk"};
    receiving.folders["/"] = QStringList{"calibration", "benchy.olk", "dental_arch.olk", "phone_stand.olk"};
    // The receiving printer comes last and is therefore current, so the window shows its folder
    // and its upload while the other one prints in the background.
    seed({&printing, &receiving}, showcase.path());
    auto window = open(m_script);
    window->show();
    QTRY_VERIFY(settled(*window, 1));
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Ready);
    QTRY_COMPARE(deviceTexts(*window), (QStringList{"Orlin Mono 4K", "Orlin Bench"}));
    // A status report is enough to move the client to Building; no print command has to be sent
    // first.
    printing.printer.send("$Velmoria,updata,11,print,ring_holder.olk,1200,42,504,00:41,01:38,12.5,standard,0.8,0.05");
    QTRY_COMPARE(client(*window, 0)->getState(), PrintLink::Building);
    part<QLineEdit>(*window, "lineEdit_addr")->setText("192.168.1.120");

    // The fourth of five groups is held back, so the bar stays at 40 %.
    receiving.storage.override = [](const UploadPacket &packet) {
        // Groups count from 0, so number 3 is the fourth. The two values set below give 500 x 2 =
        // 1000 bytes per group, and 5000 / 1000 makes the five groups of each file.
        return packet.command == 9 && packet.int32At(0) == 3 ? QByteArray("hold") : QByteArray();
    };
    client(*window, 1)->setInfoSize(500, 2);
    QTRY_COMPARE(names(list(*window, "listView_localFiles")).size(), 6);
    // One answer is enough: of the two files picked, just dental_arch.olk is already on the
    // receiving printer.
    m_script.answers = {QMessageBox::Yes};
    QVERIFY(pick(list(*window, "listView_localFiles"), {"gear_set.olk", "dental_arch.olk"}));
    button(*window, "pushButton_sendFilesToDevice")->click();
    QTRY_COMPARE(receiving.storage.groupsPrepared.size(), 4);
    // The queue keeps the order of picking, not that of the alphabet. gear_set.olk is held in
    // transfer, so neither file has left the list when the picture is taken.
    QCOMPARE(names(list(*window, "listView_filesWaitSend")), (QStringList{"gear_set.olk", "dental_arch.olk"}));
    QVERIFY(part<QFrame>(*window, "frame_fileWaitSend")->isVisibleTo(window.get()));

    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QImage shot = window->grab().toImage();
    QVERIFY(!shot.isNull());
    // Kept in the build tree for the README and for a look by eye.
    QVERIFY(shot.save(QDir::current().filePath("printlinkwindow.png")));
}

QTEST_MAIN(TestPrintLinkWindowFiles)
#include "tst_printlinkwindowfiles.moc"
