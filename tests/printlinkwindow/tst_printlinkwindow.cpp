/*
 * Checks the parts of the printer window: list entries painted into images, the upload queue
 * against a fake printer, the device and file list models with their delegates, the preview reader
 * and the information dialog. Painting tests compare pixels, queue tests look at signals and at
 * what UploadPrinter recorded, and model tests use QPointer to see which objects a call deleted.
 * Many device and file tests emit the client's signals themselves and set its private fields
 * through d(), so they need no connection. Where a reaction arrives through the event loop,
 * QTRY_COMPARE waits for it.
 */
#include "deviceinfodialog.h"
#include "deviceitem.h"
#include "deviceitemdelegate.h"
#include "devicelistmodel.h"
#include "fakeprinter.h"
#include "filelistdownload.h"
#include "filenameitem.h"
#include "filenameitemdelegate.h"
#include "filenamelistmodel.h"
#include "filesystemmodel.h"
#include "imageprogressbar.h"
#include "printlink.h"
#include "printlink_p.h"
#include "slicedfilepreview.h"
#include "uploadprinter.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QtTest>

#include <functional>

#include <sys/stat.h>

namespace {

// The colour a test expects at the bottom right corner of an entry whose bar is shown. Its qGray
// value is (56 * 11 + 184 * 16 + 195 * 5) / 32 = 141, well above the limit of hasDarkPixel(), so
// the bar is not taken for text.
const QColor kBar(56, 184, 195);
constexpr int kWidth = 240;
constexpr int kHeight = 40;

// What a paint call draws on white into an entry of kWidth x kHeight.
QImage renderWith(const std::function<void(QPainter *, const QStyleOptionViewItem &)> &paint, bool selected = false)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, kWidth, kHeight);
    // Fixed colours keep the result independent of the desktop's theme: the checks below look for
    // black text on a white ground.
    option.palette.setColor(QPalette::Text, Qt::black);
    option.palette.setColor(QPalette::Window, Qt::white);
    if (selected)
        option.state |= QStyle::State_Selected;
    paint(&painter, option);
    // The painter must let go of the image before it is handed out; until then it is still an
    // active paint device.
    painter.end();
    return image;
}

QImage render(const ImageProgressBar &entry, bool selected = false)
{
    return renderWith([&](QPainter *painter, const QStyleOptionViewItem &option) { entry.paint(painter, option); },
                      selected);
}

// Tells whether something as dark as text was drawn in the area. Black has a qGray of 0 and white
// 255. The area has to lie inside the image, since pixel() is asked for every point of it, both
// edges included.
bool hasDarkPixel(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 90)
                return true;
        }
    }
    return false;
}

// A queue on a client that is connected to a fake printer storing what it receives.
struct QueueRig {
    // The body runs after all four members are built, so the storage side has installed its
    // responder before bringUp() starts the conversation.
    QueueRig()
        : storage(printer)
    {
        bringUp(printer, link);
    }
    // The declaration order matters: storage keeps a reference to the printer and the queue is
    // given the address of link, so both must be built later than what they use. Destruction runs
    // the other way round, queue first and printer last.
    FakePrinter printer;
    UploadPrinter storage;
    PrintLink link;
    FileListDownload queue{&link, nullptr};
};

} // namespace

// Qt Test runs the private slots in the order declared here, initTestCase() before the others. A
// slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row.
class TestPrintLinkWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void barShown_data();
    void barShown();
    void percentageAtTheRight();
    void imageFitting_data();
    void imageFitting();
    void imageDrawnAtTheRight();
    void selectionFrame();
    void repaintRequests();

    void queueSendsInOrder();
    void emptyQueue();
    void rootFolderTargets();
    void unreadableFileSkipped();
    void cancelFiles();

    void deviceIconFollowsState();
    void deviceTextFollowsReports();
    void deviceOwnsClientAndQueue();
    void addDeviceRows_data();
    void addDeviceRows();
    void indexOfDevice();
    void deviceListData();
    void removeDeviceDeletes();
    void removeRowsDeletes_data();
    void removeRowsDeletes();
    void renameEditorOnlyWhenReady_data();
    void renameEditorOnlyWhenReady();
    void renameGoesToPrinter();
    void delegatesPaintTheirItems();

    void fileItemFollowsOwnFile();
    void fileItemBuildIcon();
    void setItemsReplaces();
    void removeByName();
    void fileListRefusals();
    void sortFiles_data();
    void sortFiles();
    void sortKeepsPersistentIndexes();

    void previewReader_data();
    void previewReader();
    void previewReaderColours();
    void previewOfPipeOrFolder();
    void previewToolTip();
    void previewNamesAndFolder();

    void infoDialogStartsEmpty();
    void infoDialogFields();
    void infoDialogControl_data();
    void infoDialogControl();
    void infoDialogAsksOnControlTab();
    void infoDialogLanguageChange();
    void infoDialogCancel();

private:
    QString writeFile(const QString &name, int size);

    // Shared by the tests of one run, so a name used twice, such as a.olk, is overwritten by the
    // later test. The folder goes away with the test object.
    QTemporaryDir m_dir;
};

void TestPrintLinkWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Drops the value stored under this key and whatever is grouped below it, so that leftovers of
    // an earlier run do not reach the tests.
    QSettings().remove("OrlinNetFileDownloader");
}

// ---- progress bar painting ----

void TestPrintLinkWindow::barShown_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("progress");
    QTest::addColumn<bool>("shown");
    // Taken together the rows ask for a bar exactly when min <= progress < max. Progress 0 of 0 to
    // 100 shows one, while 100 does not: a complete entry looks like one that never started. The
    // empty and the reversed range have no progress that meets the condition.
    QTest::newRow("fresh entry") << 0 << 100 << -1 << false;
    QTest::newRow("42 of 100") << 0 << 100 << 42 << true;
    QTest::newRow("at the start") << 0 << 100 << 0 << true;
    QTest::newRow("complete") << 0 << 100 << 100 << false;
    QTest::newRow("past the end") << 0 << 100 << 150 << false;
    QTest::newRow("empty range") << 0 << 0 << 0 << false;
    QTest::newRow("reversed range") << 10 << 5 << 7 << false;
    QTest::newRow("groups 3 of 249") << 0 << 249 << 3 << true;
}

void TestPrintLinkWindow::barShown()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, progress);
    QFETCH(bool, shown);
    ImageProgressBar entry(nullptr);
    entry.setText("cube.olk");
    entry.setRange(min, max);
    entry.setProgress(progress);
    const QImage image = render(entry);
    // Bottom right corner: clear of the text, and of the chunk the style draws from the left.
    const QColor corner = image.pixelColor(kWidth - 1, kHeight - 1);
    // Both directions are checked against an exact colour, so a bar in another shade fails as well
    // as a missing one. The name of the colour found goes into the message.
    if (shown)
        QVERIFY2(corner == kBar, qPrintable(corner.name()));
    else
        QVERIFY2(corner == QColor(Qt::white), qPrintable(corner.name()));
    QVERIFY2(hasDarkPixel(image, QRect(2, 2, 40, kHeight - 4)), "the text is missing");
}

void TestPrintLinkWindow::percentageAtTheRight()
{
    ImageProgressBar entry(nullptr);
    entry.setText("a");
    // Covers x 180 to 237. The text "a" is drawn at the left and is too short to reach it, so a
    // dark pixel here can only come from the percentage. The first check, with no progress set,
    // makes sure of that.
    const QRect right(kWidth - 60, 2, 58, kHeight - 4);
    QVERIFY(!hasDarkPixel(render(entry), right));
    entry.setProgress(42);
    QVERIFY2(hasDarkPixel(render(entry), right), "no percentage at the right");
}

void TestPrintLinkWindow::imageFitting_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("box");
    QTest::addColumn<QSize>("hint");
    // With no text the hint is the drawn image plus 2 x 2 margin, 2 spacing and 4 (width) or
    // 2 x 2 margin and 4 (height).
    QTest::newRow("wide image in a box of 24") << QSize(64, 32) << 24 << QSize(24 + 10, 12 + 8);
    // The longer side is brought to the box and the other follows in proportion: 32 x 64 in a box
    // of 24 becomes 12 x 24, which gives a hint of 22 x 32.
    QTest::newRow("tall image in a box of 24") << QSize(32, 64) << 24 << QSize(12 + 10, 24 + 8);
    // A picture smaller than the box is counted at the full box size, here 32 x 32 for a picture
    // of 10 x 10, so entries with small and large square pictures get the same height.
    QTest::newRow("square image keeps the box") << QSize(10, 10) << 32 << QSize(32 + 10, 32 + 8);
    // The box is 24 here, yet the hint is built from 32 x 32: the box size does not enter it as
    // long as no picture is set.
    QTest::newRow("no image keeps 32 x 32") << QSize() << 24 << QSize(32 + 10, 32 + 8);
}

void TestPrintLinkWindow::imageFitting()
{
    QFETCH(QSize, image);
    QFETCH(int, box);
    QFETCH(QSize, hint);
    ImageProgressBar entry(nullptr);
    entry.setImageBoxSize(box);
    // An invalid size stands for the row without a picture; setImage() is then not called at all.
    if (image.isValid()) {
        QImage picture(image, QImage::Format_RGB32);
        picture.fill(Qt::red);
        entry.setImage(picture);
    }
    QCOMPARE(entry.sizeHint(), hint);
}

void TestPrintLinkWindow::imageDrawnAtTheRight()
{
    ImageProgressBar entry(nullptr);
    entry.setImageBoxSize(24);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    entry.setImage(picture);
    const QImage image = render(entry);
    // Drawn 24 x 12 from right() - margin, top + margin.
    const int left = (kWidth - 1) - 2 - 24;
    // The first point, 225,8, is in the middle of the picture. The second, at y 16, is below its
    // twelve rows but still inside the box of 24, so a picture stretched to the square box would
    // fail. The third, at x 210, is just left of it.
    QCOMPARE(image.pixelColor(left + 12, 2 + 6), QColor(Qt::red));
    QCOMPARE(image.pixelColor(left + 12, 2 + 14), QColor(Qt::white));
    QCOMPARE(image.pixelColor(left - 3, 2 + 6), QColor(Qt::white));
}

void TestPrintLinkWindow::selectionFrame()
{
    ImageProgressBar entry(nullptr);
    entry.setText("cube.olk");
    const QImage plain = render(entry, false);
    const QImage selected = render(entry, true);
    // How much darker selection makes the darker of two pixels next to each other.
    const auto darkening = [&](QPoint a, QPoint b) {
        // Positive when selection made the pixel darker, because qGray grows with brightness: a
        // white pixel turning into a grey of 155 gives 255 - 155 = 100.
        const auto darker = [&](QPoint p) { return qGray(plain.pixel(p)) - qGray(selected.pixel(p)); };
        // One of the two neighbours is enough, as a smoothed line may fall mostly on the outer or
        // on the inner pixel.
        return std::max(darker(a), darker(b));
    };
    // A visible line along every side, within the outer two pixels (the corners are rounded).
    constexpr int kLine = 30;
    // Starts and ends three pixels away from the corners, where a rounded frame leaves the edge.
    // In between there may be no gap, so each position is checked by itself.
    for (int x = 3; x < kWidth - 3; ++x) {
        QVERIFY2(darkening({x, 0}, {x, 1}) >= kLine, qPrintable(QString("no frame at the top, x %1").arg(x)));
        QVERIFY2(darkening({x, kHeight - 1}, {x, kHeight - 2}) >= kLine,
                 qPrintable(QString("no frame at the bottom, x %1").arg(x)));
    }
    for (int y = 3; y < kHeight - 3; ++y) {
        QVERIFY2(darkening({0, y}, {1, y}) >= kLine, qPrintable(QString("no frame at the left, y %1").arg(y)));
        QVERIFY2(darkening({kWidth - 1, y}, {kWidth - 2, y}) >= kLine,
                 qPrintable(QString("no frame at the right, y %1").arg(y)));
    }
    // Inside the frame the entry looks as it did: at most the frame's faint tint, no highlight.
    constexpr int kTint = 32;
    // Leaves out the outer two pixels, which belong to the frame and were checked above.
    for (int y = 2; y < kHeight - 2; ++y) {
        for (int x = 2; x < kWidth - 2; ++x) {
            const QColor was = plain.pixelColor(x, y), is = selected.pixelColor(x, y);
            // Takes the channel that moved most, in either direction, so that a change of hue with
            // the same brightness is noticed too.
            const int change = std::max({std::abs(was.red() - is.red()), std::abs(was.green() - is.green()),
                                         std::abs(was.blue() - is.blue())});
            QVERIFY2(change <= kTint, qPrintable(QString("selection highlights the entry at %1,%2: %3 to %4")
                                                     .arg(x).arg(y).arg(was.name(), is.name())));
        }
    }
}

void TestPrintLinkWindow::repaintRequests()
{
    ImageProgressBar entry(nullptr);
    QSignalSpy repaint(&entry, &ImageProgressBar::requirRepaint);
    entry.setRange(0, 10);
    entry.setProgress(3);
    entry.setText("x");
    entry.setImage(QImage(4, 4, QImage::Format_RGB32));
    // One request for each of the four setters above, no more.
    QCOMPARE(repaint.count(), 4);
    // The box size asks for no repaint of its own, so the count stays at 4. Code that changes it
    // on a visible entry cannot count on this signal to get the entry redrawn.
    entry.setImageBoxSize(16);
    QCOMPARE(repaint.count(), 4);
}

// ---- upload queue ----

QString TestPrintLinkWindow::writeFile(const QString &name, int size)
{
    // An existing file of that name is replaced. The result is the full path, or an empty string
    // if the file could not be opened.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray bytes(size, Qt::Uninitialized);
    // The bytes depend on the position and on the length of the name, and wrap at 256: in a.olk,
    // whose name has 5 characters, byte 40 is 285 - 256 = 29. The fill is needed because the array
    // starts uninitialized.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + name.size());
    file.write(bytes);
    return path;
}

void TestPrintLinkWindow::queueSendsInOrder()
{
    QueueRig rig;
    // A failed check inside a helper leaves only the helper, not the test that called it. Asking
    // here stops the test when bringUp() did not succeed, before it waits for signals that cannot
    // come.
    if (QTest::currentTestFailed())
        return;
    QSignalSpy finished(&rig.queue, &FileListDownload::fileSendFinished);
    QSignalSpy all(&rig.queue, &FileListDownload::allFileSendFinished);
    QStringList targets;
    // UploadPrinter appends the packet before it emits packetReceived, so the last one in the list
    // is the one just announced. In a prepare-file packet the path starts at byte 16, and taking
    // all the rest also shows that nothing follows it.
    connect(&rig.storage, &UploadPrinter::packetReceived, this, [&](quint8 command) {
        if (command == 8)
            targets << QString::fromLocal8Bit(rig.storage.packets.last().payload.mid(16));
    });
    // The middle file is empty on purpose: a file with no bytes still has to be announced to the
    // printer, be reported as finished and let the queue move on to the next one.
    rig.queue.sendFiles({writeFile("a.olk", 3000), writeFile("b.olk", 0), writeFile("c.olk", 9000)}, "/jobs");
    QTRY_COMPARE(all.count(), 1);
    QCOMPARE(targets, (QStringList{"/jobs/a.olk", "/jobs/b.olk", "/jobs/c.olk"}));
    QCOMPARE(finished.count(), 3);
    QCOMPARE(finished.at(2).at(0).toString(), QString("/jobs/c.olk"));
    // The client's own list holds the bare names, without the folder they were sent to.
    QCOMPARE(rig.link.getFileNames(), (QStringList{"a.olk", "b.olk", "c.olk"}));
}

void TestPrintLinkWindow::emptyQueue()
{
    QueueRig rig;
    if (QTest::currentTestFailed())
        return;
    QSignalSpy all(&rig.queue, &FileListDownload::allFileSendFinished);
    rig.queue.sendFiles({}, "/");
    // The count is checked with no turn of the event loop in between, so an empty list must be
    // reported as finished from within sendFiles().
    QCOMPARE(all.count(), 1);
    // Gives a datagram sent by mistake time to arrive; without the wait the check below would pass
    // before it could be received.
    QTest::qWait(20);
    QCOMPARE(rig.printer.received.size(), 0);
}

void TestPrintLinkWindow::rootFolderTargets()
{
    QueueRig rig;
    if (QTest::currentTestFailed())
        return;
    QSignalSpy finished(&rig.queue, &FileListDownload::fileSendFinished);
    rig.queue.sendFiles({writeFile("root.olk", 100)}, "/");
    QTRY_COMPARE(finished.count(), 1);
    // The folder already ends in a slash, so joining it to the name must not give "//root.olk".
    // The signal and the path the printer received are checked separately.
    QCOMPARE(finished.at(0).at(0).toString(), QString("/root.olk"));
    QCOMPARE(rig.storage.targetPath, QString("/root.olk"));
}

void TestPrintLinkWindow::unreadableFileSkipped()
{
    QueueRig rig;
    if (QTest::currentTestFailed())
        return;
    QSignalSpy finished(&rig.queue, &FileListDownload::fileSendFinished);
    QSignalSpy canceled(&rig.queue, &FileListDownload::fileSendCanceled);
    QSignalSpy all(&rig.queue, &FileListDownload::allFileSendFinished);
    rig.queue.sendFiles({m_dir.filePath("gone.olk"), writeFile("here.olk", 700)}, "/jobs");
    // A file that cannot be opened must not stop the queue: it is reported once as cancelled,
    // under its full target path, and the next file is sent as usual.
    QTRY_COMPARE(all.count(), 1);
    QCOMPARE(canceled.count(), 1);
    QCOMPARE(canceled.at(0).at(0).toString(), QString("/jobs/gone.olk"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), QString("/jobs/here.olk"));
}

void TestPrintLinkWindow::cancelFiles()
{
    QueueRig rig;
    if (QTest::currentTestFailed())
        return;
    // The first file's group is never answered, so it is still in transfer when cancelled.
    bool holdFirstGroup = true;
    // Only the first command 9 is held back; the flag is cleared at once, so the group of the file
    // sent afterwards is answered. An empty result leaves the packet to the printer's normal
    // answer.
    rig.storage.override = [&](const UploadPacket &packet) {
        if (packet.command == 9 && holdFirstGroup) {
            holdFirstGroup = false;
            return QByteArray("hold");
        }
        return QByteArray();
    };
    QSignalSpy finished(&rig.queue, &FileListDownload::fileSendFinished);
    QSignalSpy canceled(&rig.queue, &FileListDownload::fileSendCanceled);
    QSignalSpy all(&rig.queue, &FileListDownload::allFileSendFinished);
    rig.queue.sendFiles({writeFile("a.olk", 3000), writeFile("b.olk", 3000), writeFile("c.olk", 3000)}, "/jobs");
    // When the first group packet has arrived, a.olk is in transfer while b.olk and c.olk still
    // wait. Cancelling earlier would test a different state.
    QTRY_COMPARE(rig.storage.count(9), 1);

    rig.queue.cancelFiles({"a.olk", "c.olk", "other.olk"});
    // These three reports come from within cancelFiles(), one for each name passed in and in that
    // order, with the bare name as given. The name that is not in the queue is reported like the
    // others.
    QCOMPARE(canceled.count(), 3);
    QCOMPARE(canceled.at(0).at(0).toString(), QString("a.olk"));
    QCOMPARE(canceled.at(1).at(0).toString(), QString("c.olk"));
    QCOMPARE(canceled.at(2).at(0).toString(), QString("other.olk"));

    QTRY_COMPARE(all.count(), 1);
    // Stopping the running transfer sends one command 12, and stopKeep stays false because its
    // payload is not the single byte 1.
    QCOMPARE(rig.storage.count(12), 1);
    QVERIFY(!rig.storage.stopKeep);
    // The file that was in transfer is reported a second time, now under its full target path,
    // once the transfer has really stopped. A receiver has to cope with both forms of the name.
    QCOMPARE(canceled.count(), 4);
    QCOMPARE(canceled.at(3).at(0).toString(), QString("/jobs/a.olk"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), QString("/jobs/b.olk"));
    // Two prepare-file packets, for a.olk and b.olk: c.olk was taken out of the queue before it
    // was ever announced to the printer.
    QCOMPARE(rig.storage.count(8), 2);
}

// ---- device list ----

namespace {

// Gives the tests the client's private side, so that they can set an address, a name, a file path
// or a state directly instead of bringing it about through a printer's messages.
PrintLinkPrivate *d(PrintLink *client)
{
    return PrintLinkPrivate::get(client);
}

// A device whose client believes it talks to this address and port; nothing goes out.
DeviceItem *deviceFor(const QString &address, quint16 port)
{
    auto *client = new PrintLink;
    d(client)->deviceAddress = QHostAddress(address);
    d(client)->devicePort = port;
    // The item becomes the client's parent and deletes it. The item itself belongs to the caller
    // until a model takes it.
    return new DeviceItem(client, nullptr);
}

QImage icon(const char *name)
{
    // A name without a resource gives a null image, which equals the image of an entry that has
    // none, so the name must match an existing picture.
    return QImage(QStringLiteral(":/private/Black/%1.png").arg(QLatin1String(name)));
}

QStringList texts(const QAbstractItemModel &model)
{
    QStringList out;
    // Works for both list models: they hand out pointers to their own item type, and QVariant
    // converts a pointer to a QObject class to that of a base class such as ImageProgressBar.
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data().value<ImageProgressBar *>()->text();
    return out;
}

} // namespace

void TestPrintLinkWindow::deviceIconFollowsState()
{
    PrintLink *client = new PrintLink;
    DeviceItem item(client, nullptr);
    QCOMPARE(item.image(), icon("offLine"));
    // The steps run on one item in this order, so a step starts from the icon the one before it
    // left behind. Ready and Busy share a picture, as do Building and Paused.
    const QList<QPair<PrintLink::PrintLinkState, const char *>> steps = {
        {PrintLink::Ready, "onLine"},    {PrintLink::Busy, "onLine"},    {PrintLink::Building, "building"},
        {PrintLink::Paused, "building"}, {PrintLink::OffLine, "offLine"}, {PrintLink::FileDowloading, "offLine"},
    };
    for (const auto &step : steps) {
        // The icon is compared right after the emit, so the item has to react to stateChanged
        // directly and not through the event loop.
        emit client->stateChanged(step.first);
        QVERIFY2(item.image() == icon(step.second),
                 qPrintable(QString("state %1 should show %2").arg(int(step.first)).arg(step.second)));
    }
}

void TestPrintLinkWindow::deviceTextFollowsReports()
{
    PrintLink *client = new PrintLink;
    DeviceItem item(client, nullptr);
    QCOMPARE(item.text(), QString("orlin"));

    emit client->netConnected(true, "Vat-7");
    // The text is still the default name right after the emit: unlike the icon above, this report
    // is handled on a later turn of the event loop, which the QTRY_COMPARE below provides.
    QCOMPARE(item.text(), QString("orlin"));
    QTRY_COMPARE(item.text(), QString("Vat-7"));
    QCOMPARE(item.image(), icon("onLine"));

    // The entry shows the name the client holds, not the one the report carries.
    d(client)->deviceName = "Kept";
    // The reported name differs from the stored one in both calls, so the test can tell which of
    // them is shown. The entry is refreshed after a refusal as well as after a success.
    emit client->response_setName(false, "Refused");
    QTRY_COMPARE(item.text(), QString("Kept"));
    d(client)->deviceName = "Renamed";
    emit client->response_setName(true, "Other");
    QTRY_COMPARE(item.text(), QString("Renamed"));
}

void TestPrintLinkWindow::deviceOwnsClientAndQueue()
{
    auto *item = new DeviceItem(new PrintLink, nullptr);
    // A QPointer turns null when its object is destroyed, which makes it possible to ask about the
    // client after the item is gone. The queue is a member of the item, so its pointer is cleared
    // when the item's destructor runs.
    QPointer<PrintLink> client = item->m_printLink;
    QPointer<FileListDownload> queue = &item->m_fileListDownload;
    QCOMPARE(client->parent(), item);
    delete item;
    QVERIFY(!client);
    QVERIFY(!queue);
}

void TestPrintLinkWindow::addDeviceRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("null");
    QTest::addColumn<QStringList>("addresses");
    // The model holds .1 and .2 before .9 is added. Row -1 and a row past the end, here 7 with two
    // rows present, both append; a row in range puts the new device before the one that was there.
    QTest::newRow("-1 appends") << -1 << false << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.9"};
    QTest::newRow("past the end appends") << 7 << false << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.9"};
    QTest::newRow("0 goes on top") << 0 << false << QStringList{"10.0.0.9", "10.0.0.1", "10.0.0.2"};
    QTest::newRow("between") << 1 << false << QStringList{"10.0.0.1", "10.0.0.9", "10.0.0.2"};
    QTest::newRow("no item") << 0 << true << QStringList{"10.0.0.1", "10.0.0.2"};
}

void TestPrintLinkWindow::addDeviceRows()
{
    QFETCH(int, row);
    QFETCH(bool, null);
    QFETCH(QStringList, addresses);
    DeviceListModel model(nullptr);
    model.addDevice(-1, deviceFor("10.0.0.1", 6666));
    model.addDevice(-1, deviceFor("10.0.0.2", 6666));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // A null item is refused with false, and the line below checks that no rowsInserted goes out
    // for it, so attached views are not told of a row that does not exist.
    QCOMPARE(model.addDevice(row, null ? nullptr : deviceFor("10.0.0.9", 6666)), !null);
    QCOMPARE(inserted.count(), null ? 0 : 1);
    QStringList shown;
    for (DeviceItem *item : model.deviceItems())
        shown << item->m_printLink->deviceAddr().toString();
    QCOMPARE(shown, addresses);
}

void TestPrintLinkWindow::indexOfDevice()
{
    DeviceListModel model(nullptr);
    model.addDevice(-1, deviceFor("10.0.0.1", 6666));
    model.addDevice(-1, deviceFor("10.0.0.2", 7000));
    model.addDevice(-1, deviceFor("10.0.0.2", 6666));
    // Address and port must match in the same row. Row 1 has the right address but port 7000, so
    // the search goes on to row 2.
    QCOMPARE(model.indexOfDevice(QHostAddress("10.0.0.2"), 6666), 2);
    QCOMPARE(model.indexOfDevice(QHostAddress("10.0.0.2"), 7000), 1);
    // Both the address and the port occur in the list, but in different rows, which is no match.
    QCOMPARE(model.indexOfDevice(QHostAddress("10.0.0.1"), 7000), -1);
    QCOMPARE(model.indexOfDevice(QHostAddress("10.0.0.3"), 6666), -1);
}

void TestPrintLinkWindow::deviceListData()
{
    DeviceListModel model(nullptr);
    DeviceItem *first = deviceFor("10.0.0.1", 6666);
    model.addDevice(-1, first);
    const QModelIndex index = model.index(0);
    // Display and edit role both return the item itself, not a text. The delegates paint and edit
    // through this pointer, and texts() above reads it too.
    QCOMPARE(index.data(Qt::DisplayRole).value<DeviceItem *>(), first);
    QCOMPARE(index.data(Qt::EditRole).value<DeviceItem *>(), first);
    QCOMPARE(index.data(Qt::ToolTipRole).toString(), QString("10.0.0.1"));
    QVERIFY(!index.data(Qt::DecorationRole).isValid());
    QCOMPARE(model.deviceAt(index), first);
    QVERIFY(!model.deviceAt(QModelIndex()));
    QVERIFY(!model.sibling(1, 0, index).isValid());
    QVERIFY(!model.sibling(0, 1, index).isValid());
    QCOMPARE(model.sibling(0, 0, index), index);
    QVERIFY(model.flags(index) & Qt::ItemIsEditable);
    // An index that is not valid stands for the free space of the list: devices can be dropped
    // there, but there is nothing to drag.
    QCOMPARE(model.flags(QModelIndex()) & (Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled), Qt::ItemIsDropEnabled);
    // A row has no children, as a flat list must report to views that ask for them.
    QCOMPARE(model.rowCount(index), 0);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Four refusals: a role that cannot be written, a value that is no device, a null device and a
    // row past the end. The count of 1 after the accepted call further down shows that none of
    // them announced a change.
    QVERIFY(!model.setData(index, QVariant::fromValue(first), Qt::ToolTipRole));
    QVERIFY(!model.setData(index, QString("10.0.0.5")));
    QVERIFY(!model.setData(index, QVariant::fromValue(static_cast<DeviceItem *>(nullptr))));
    QVERIFY(!model.setData(model.index(1), QVariant::fromValue(first)));
    // This item is in the model for a short time only and stays owned by the pointer here. As it
    // is destroyed before the model, it has to be out of the model again by the end of the test.
    std::unique_ptr<DeviceItem> second(deviceFor("10.0.0.2", 6666));
    QVERIFY(model.setData(index, QVariant::fromValue(second.get())));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.deviceAt(index), second.get());
    // The replaced item is not deleted: put it back so that the model deletes it at the end.
    QVERIFY(model.setData(index, QVariant::fromValue(first)));
}

void TestPrintLinkWindow::removeDeviceDeletes()
{
    DeviceListModel model(nullptr);
    DeviceItem *first = deviceFor("10.0.0.1", 6666);
    DeviceItem *second = deviceFor("10.0.0.2", 6666);
    model.addDevice(-1, first);
    model.addDevice(-1, second);
    QPointer<PrintLink> client = first->m_printLink;
    QPointer<FileListDownload> queue = &first->m_fileListDownload;
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Removing a device deletes the item, and with it the client and the queue, before the call
    // returns: the pointers are checked without waiting for the event loop.
    model.removeDevice(first);
    QVERIFY(!client);
    QVERIFY(!queue);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.deviceItems(), QList<DeviceItem *>{second});

    // The former second row asks for a repaint of the row it holds now.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The item was in row 1 when it was added. The changed signal has to name row 0, so the row
    // must be looked up at the time of the repaint and not be remembered from the insertion.
    second->setText("again");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
}

void TestPrintLinkWindow::removeRowsDeletes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("removed");
    QTest::newRow("first row") << 0 << 1 << true;
    QTest::newRow("last two rows") << 1 << 2 << true;
    QTest::newRow("no rows") << 0 << 0 << false;
    // A range that does not fit is refused as a whole and not trimmed. With three rows, row 2 and
    // count 2 would reach one row too far, so row 2 stays as well. A count of 0 is refused too.
    QTest::newRow("before the first") << -1 << 1 << false;
    QTest::newRow("past the end") << 2 << 2 << false;
}

void TestPrintLinkWindow::removeRowsDeletes()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, removed);
    // A drag moving rows out ends in removeRows: the removed devices must not keep talking.
    DeviceListModel devices(nullptr);
    FileNameListModel files(nullptr);
    PrintLink link;
    QList<QPointer<PrintLink>> clients;
    QList<QPointer<FileNameItem>> entries;
    QList<FileNameItem *> items;
    // Fills both models with three rows in step, so that one table of ranges can check them
    // together.
    for (int i = 0; i < 3; ++i) {
        DeviceItem *item = deviceFor(QString("10.0.0.%1").arg(i), 6666);
        clients << item->m_printLink;
        devices.addDevice(-1, item);
        items << new FileNameItem(&link, QString("%1.olk").arg(i), nullptr);
        entries << items.last();
    }
    files.setItems(items);

    QCOMPARE(devices.removeRows(row, count), removed);
    QCOMPARE(files.removeRows(row, count), removed);
    for (int i = 0; i < 3; ++i) {
        // For row 1 and count 2 this is true for entries 1 and 2 and false for entry 0. The
        // pointers of the rows that stay must still be set, which shows that nothing beyond the
        // range was deleted.
        const bool gone = removed && i >= row && i < row + count;
        QCOMPARE(clients.at(i).isNull(), gone);
        QCOMPARE(entries.at(i).isNull(), gone);
    }
    QCOMPARE(devices.rowCount(), removed ? 3 - count : 3);
    QCOMPARE(files.rowCount(), devices.rowCount());
}

void TestPrintLinkWindow::renameEditorOnlyWhenReady_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("editor");
    QTest::newRow("ready") << int(PrintLink::Ready) << true;
    QTest::newRow("offline") << int(PrintLink::OffLine) << false;
    QTest::newRow("busy") << int(PrintLink::Busy) << false;
    QTest::newRow("building") << int(PrintLink::Building) << false;
    QTest::newRow("uploading") << int(PrintLink::FileDowloading) << false;
}

void TestPrintLinkWindow::renameEditorOnlyWhenReady()
{
    QFETCH(int, state);
    QFETCH(bool, editor);
    DeviceListModel model(nullptr);
    DeviceItem *item = deviceFor("10.0.0.1", 6666);
    model.addDevice(-1, item);
    d(item->m_printLink)->deviceName = "Vat-1";
    // Puts the client into the state directly, with no printer involved.
    d(item->m_printLink)->enterState(PrintLink::PrintLinkState(state));
    DeviceItemDelegate delegate(nullptr);
    QWidget parent;
    // Declared after parent, so the editor is deleted first and takes itself off the parent's list
    // of children. The other way round the parent would delete it and this pointer would do so
    // again.
    std::unique_ptr<QWidget> made(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0)));
    QCOMPARE(made != nullptr, editor);
    if (!made)
        return;
    auto *line = qobject_cast<QLineEdit *>(made.get());
    QVERIFY(line);
    QCOMPARE(line->parent(), &parent);
    // The editor starts with the name the client holds, ready to be changed rather than typed
    // anew.
    delegate.setEditorData(line, model.index(0));
    QCOMPARE(line->text(), QString("Vat-1"));
}

void TestPrintLinkWindow::renameGoesToPrinter()
{
    FakePrinter printer;
    PrintLink *client = new PrintLink;
    DeviceListModel model(nullptr);
    model.addDevice(-1, new DeviceItem(client, nullptr));
    bringUp(printer, *client);
    if (QTest::currentTestFailed())
        return;
    // The name arrives during the connection and reaches the entry through the event loop, so it
    // is waited for before the rename begins.
    QTRY_COMPARE(texts(model), QStringList{"Orlin-7"});
    DeviceItemDelegate delegate(nullptr);
    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0)));
    QVERIFY(editor);
    qobject_cast<QLineEdit *>(editor.get())->setText("Bench 2");
    // Sends the new name to the printer and leaves the row as it is. The client's name changes
    // only when the answer with "ok" comes back, so a rename that is refused or lost does not show
    // a name the printer does not have.
    delegate.setModelData(editor.get(), &model, model.index(0));
    QTRY_COMPARE(printer.texts(), QStringList{"$Velmoria,setname,1,Bench 2"});
    // The entry waits for the printer's answer.
    QCOMPARE(texts(model), QStringList{"Orlin-7"});
    printer.send("$Velmoria,setname,1,ok");
    QTRY_COMPARE(texts(model), QStringList{"Bench 2"});
}

void TestPrintLinkWindow::delegatesPaintTheirItems()
{
    DeviceListModel devices(nullptr);
    DeviceItem *item = deviceFor("10.0.0.1", 6666);
    item->setText("A printer with a long name");
    devices.addDevice(-1, item);
    DeviceItemDelegate deviceDelegate(nullptr);
    // The delegate passes the entry's own size on, so the row is as high as its text and picture
    // need.
    QCOMPARE(deviceDelegate.sizeHint(QStyleOptionViewItem(), devices.index(0)), item->sizeHint());

    const QImage byDelegate = renderWith([&](QPainter *painter, const QStyleOptionViewItem &option) {
        deviceDelegate.paint(painter, option, devices.index(0));
    });
    // The whole picture has to be equal to the entry painting itself, so the delegate may add
    // nothing of its own, such as a background or a focus frame.
    QCOMPARE(byDelegate, render(*item));

    PrintLink link;
    FileNameListModel files(nullptr);
    files.setItems({new FileNameItem(&link, "cube.olk", nullptr)});
    FileNameItemDelegate fileDelegate(nullptr);
    QWidget parent;
    // File entries are not editable: no editor is made, unlike for a device that is ready.
    QVERIFY(!fileDelegate.createEditor(&parent, QStyleOptionViewItem(), files.index(0)));
}

// ---- file lists ----

void TestPrintLinkWindow::fileItemFollowsOwnFile()
{
    PrintLink link;
    // Entries decide by this path whether a transfer report is about them. It has the folder in
    // front, while the entries are created with the bare name.
    d(&link)->downloader->targetFilePath = "/jobs/cube.olk";
    FileNameItem cube(&link, "cube.olk", nullptr);
    FileNameItem other(&link, "other.olk", nullptr);
    QSignalSpy cubeRepaints(&cube, &ImageProgressBar::requirRepaint);
    QSignalSpy otherRepaints(&other, &ImageProgressBar::requirRepaint);
    emit link.fileDownloadRangeChanged(0, 10);
    emit link.fileDownloadProgressChanged(4);
    // One repaint for the range and one for the progress. By then the other entry has had the same
    // chance to react, so its count of 0 below means that it ignored the reports.
    QTRY_COMPARE(cubeRepaints.count(), 2);
    QCOMPARE(otherRepaints.count(), 0);
    QCOMPARE(render(cube).pixelColor(kWidth - 1, kHeight - 1), kBar);
    QCOMPARE(render(other).pixelColor(kWidth - 1, kHeight - 1), QColor(Qt::white));

    // The file in question is asked for when the report is handled, not when it was sent.
    emit link.fileDownloadProgressChanged(10);
    // Changed after the emit but before the event loop runs. The report therefore counts for
    // other.olk, and cube.olk keeps its two repaints.
    d(&link)->downloader->targetFilePath = "/jobs/other.olk";
    QTRY_COMPARE(otherRepaints.count(), 1);
    QCOMPARE(cubeRepaints.count(), 2);
}

void TestPrintLinkWindow::fileItemBuildIcon()
{
    PrintLink link;
    d(&link)->curBuildFileName = "/jobs/cube.olk";
    FileNameItem cube(&link, "cube.olk", nullptr);
    // Differs from the file being built in one capital letter, so it must not get the icon: names
    // are compared with case.
    FileNameItem upper(&link, "Cube.olk", nullptr);
    QVERIFY(cube.image().isNull());
    // The report says only that a build has a range; which entry it concerns comes from the file
    // name set above.
    emit link.buildRangedChanged(0, 100);
    QTRY_VERIFY(!cube.image().isNull());
    QCOMPARE(cube.image(), icon("building"));
    QVERIFY(upper.image().isNull());
    // The entry goes back to having no picture at all, not to some other icon.
    emit link.buildFinished();
    QTRY_VERIFY(cube.image().isNull());
}

void TestPrintLinkWindow::setItemsReplaces()
{
    PrintLink link;
    FileNameListModel model(nullptr);
    QPointer<FileNameItem> old = new FileNameItem(&link, "a.olk", nullptr);
    model.setItems({old});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    auto *fresh = new FileNameItem(&link, "b.olk", nullptr);
    // The new list replaces the old one in a single reset, and the entry that is no longer in it
    // is deleted at once.
    model.setItems({fresh});
    QVERIFY(!old);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(texts(model), QStringList{"b.olk"});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Shows that an entry set through setItems() is connected to the model: its repaint request
    // arrives as dataChanged.
    fresh->setProgress(3);
    QCOMPARE(changed.count(), 1);

    QPointer<FileNameItem> last = fresh;
    model.setItems({});
    QVERIFY(!last);
    QCOMPARE(model.rowCount(), 0);
}

void TestPrintLinkWindow::removeByName()
{
    PrintLink link;
    FileNameListModel model(nullptr);
    QPointer<FileNameItem> firstTwin = new FileNameItem(&link, "twin.olk", nullptr);
    model.setItems({new FileNameItem(&link, "a.olk", nullptr), firstTwin, new FileNameItem(&link, "twin.olk", nullptr)});
    // With two entries of the same name the first one is found, here row 1, and the search minds
    // case.
    QCOMPARE(model.indexOfFileName("twin.olk"), 1);
    QCOMPARE(model.indexOfFileName("TWIN.olk"), -1);
    // Takes out one entry for one call: the second twin stays and moves up to row 1.
    QVERIFY(model.removeFileName("twin.olk"));
    QVERIFY(!firstTwin);
    QCOMPARE(texts(model), (QStringList{"a.olk", "twin.olk"}));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The spy was set up after the successful removal, so its count of 0 belongs to this call
    // alone: a name that is not found changes nothing and announces nothing.
    QVERIFY(!model.removeFileName("absent.olk"));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(model.rowCount(), 2);
}

void TestPrintLinkWindow::fileListRefusals()
{
    PrintLink link;
    FileNameListModel model(nullptr);
    model.setItems({new FileNameItem(&link, "a.olk", nullptr)});
    QVERIFY(!model.removeItem(model.index(3)));
    QVERIFY(!model.removeItem(QModelIndex()));
    // Rows come in through setItems() only; an empty row without an entry cannot be made.
    QVERIFY(!model.insertRows(0, 1));
    // The value is a QObject but not a FileNameItem and is refused. The model is its parent, so it
    // is freed together with the model.
    QVERIFY(!model.setData(model.index(0), QVariant::fromValue(new QObject(&model))));
    QVERIFY(!model.index(0).data(Qt::ToolTipRole).isValid());
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.removeItem(model.index(0)));
    QCOMPARE(model.rowCount(), 0);
}

void TestPrintLinkWindow::sortFiles_data()
{
    QTest::addColumn<QString>("printing");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("capitals first") << QString() << int(Qt::AscendingOrder) << QStringList{"A.olk", "b.olk", "c.olk"};
    QTest::newRow("descending") << QString() << int(Qt::DescendingOrder) << QStringList{"c.olk", "b.olk", "A.olk"};
    // The file being printed goes to the top and the others follow in order. It is recognised
    // although its path has a folder and the entry has not.
    QTest::newRow("printed file heads") << "/jobs/c.olk" << int(Qt::AscendingOrder)
                                        << QStringList{"c.olk", "A.olk", "b.olk"};
    // The order turns only the rest around: A.olk would be last in a descending list but stays
    // first because it is being printed.
    QTest::newRow("printed file heads descending")
        << "/jobs/A.olk" << int(Qt::DescendingOrder) << QStringList{"A.olk", "c.olk", "b.olk"};
}

void TestPrintLinkWindow::sortFiles()
{
    QFETCH(QString, printing);
    QFETCH(int, order);
    QFETCH(QStringList, sorted);
    PrintLink link;
    d(&link)->curBuildFileName = printing;
    FileNameListModel model(nullptr);
    model.setItems({new FileNameItem(&link, "b.olk", nullptr), new FileNameItem(&link, "A.olk", nullptr),
                    new FileNameItem(&link, "c.olk", nullptr)});
    model.sort(0, Qt::SortOrder(order));
    QCOMPARE(texts(model), sorted);
}

void TestPrintLinkWindow::sortKeepsPersistentIndexes()
{
    PrintLink link;
    FileNameListModel model(nullptr);
    auto *b = new FileNameItem(&link, "b.olk", nullptr);
    model.setItems({new FileNameItem(&link, "c.olk", nullptr), b, new FileNameItem(&link, "a.olk", nullptr)});
    // The model has to move persistent indexes along when it sorts, or a selection would end up on
    // another file. The index is therefore checked by the entry it leads to.
    const QPersistentModelIndex held = model.index(1);
    model.sort(0);
    QCOMPARE(held.row(), 1);
    QCOMPARE(held.data().value<FileNameItem *>(), b);
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(held.data().value<FileNameItem *>(), b);
    // Repaints still find the row the entry holds after the sort.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // After the descending sort row 0 holds c.olk, which had been in row 2 after the ascending
    // one. Its repaint must name the present row.
    model.index(0).data().value<FileNameItem *>()->setText("c again");
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
}

// ---- preview pictures ----

namespace {

// A sliced file's first bytes with a preview section as the reader expects it.
QByteArray previewFile(qint32 length, qint32 width, qint32 height, const QByteArray &pixels)
{
    // 156 bytes of filler, then four 4-byte fields, so the pixels begin at byte 172. The length
    // counts what follows the length field itself: 12 bytes for the other three fields plus the
    // pixels. For 4 x 2 pixels of two bytes that is 12 + 16 = 28, and the file has 188 bytes.
    QByteArray bytes(156, '\x5a');
    QDataStream out(&bytes, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    out << length << width << qint32(0x11223344) << height;
    bytes += pixels;
    return bytes;
}

// Rows of `width` pixels in the order red, green, blue, white, ... padded to four bytes.
QByteArray pixels(int width, int height)
{
    // Red sits in the low five bits and blue in the high ones, so 0x001f is red and 0xf800 is
    // blue. A reader that takes them the other way round swaps the two colours.
    const quint16 colours[] = {0x001f, 0x07e0, 0xf800, 0xffff};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out << colours[(x + y) % 4];
        // A pixel has two bytes, so only an odd width needs filling up: 3 pixels take 6 bytes and
        // 2 are added to make 8. The filler is no colour of the table, so it stands out if it is
        // read as a pixel.
        if (width % 2)
            out << quint16(0xdead);
    }
    return bytes;
}

QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A file written only in part counts as a failure too and gives an empty path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

void TestPrintLinkWindow::previewReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    const QByteArray good = previewFile(12 + 16, 4, 2, pixels(4, 2));
    QTest::newRow("good 4 x 2") << good << QSize(4, 2);
    // Three rows of 8 bytes, padding included, make 24.
    QTest::newRow("odd width with padded rows") << previewFile(12 + 24, 3, 3, pixels(3, 3)) << QSize(3, 3);
    // 8 + 8 + 6 = 22 bytes: the padding of the last row may be left out, so the reader cannot
    // simply ask for three full rows.
    QTest::newRow("last row unpadded") << previewFile(12 + 22, 3, 3, pixels(3, 3).left(22)) << QSize(3, 3);
    QTest::newRow("longer section than the picture") << previewFile(12 + 40, 4, 2, pixels(4, 2) + QByteArray(24, 0))
                                                     << QSize(4, 2);
    // The fields start at bytes 156, 160, 164 and 168 and the pixels at 172, so these cuts end the
    // file before, between and in the middle of the fields. At 187 bytes just the last byte of the
    // last pixel is gone, and there must still be no picture.
    for (int cut : {0, 100, 156, 158, 160, 162, 164, 166, 168, 170, 172, 187})
        QTest::newRow(qPrintable(QString("truncated to %1 bytes").arg(cut))) << good.left(cut) << QSize();
    // Only the three fields fit into 12 bytes, which leaves no room for a pixel although the file
    // goes on.
    QTest::newRow("section of 12 bytes") << previewFile(12, 4, 2, pixels(4, 2)) << QSize();
    QTest::newRow("negative section") << previewFile(-5, 4, 2, pixels(4, 2)) << QSize();
    QTest::newRow("section past the file") << previewFile(0x7fffffff, 4, 2, pixels(4, 2)) << QSize();
    // The section claims 29 bytes and 28 follow the length field.
    QTest::newRow("section one byte past the file") << previewFile(12 + 17, 4, 2, pixels(4, 2)) << QSize();
    QTest::newRow("zero width") << previewFile(12 + 16, 0, 2, pixels(4, 2)) << QSize();
    QTest::newRow("negative width") << previewFile(12 + 16, -4, 2, pixels(4, 2)) << QSize();
    QTest::newRow("negative height") << previewFile(12 + 16, 4, -2, pixels(4, 2)) << QSize();
    // 0x40000000 pixels of two bytes make 0x80000000 bytes for a row, one more than a signed
    // 32-bit number can hold. A size check done in 32 bits would see a negative number and let it
    // through.
    QTest::newRow("huge width") << previewFile(12 + 16, 0x40000000, 2, pixels(4, 2)) << QSize();
    QTest::newRow("huge sizes, huge section") << previewFile(0x7fffffff, 0x7fffffff, 0x7fffffff, pixels(4, 2))
                                              << QSize();
    // Three rows need 24 bytes. They are all in the file, but the section announces only 16, and
    // the section is the limit.
    QTest::newRow("rows past the section") << previewFile(12 + 16, 4, 3, pixels(4, 3)) << QSize();
    // Here the section announces enough for three rows, but the file ends after two.
    QTest::newRow("rows past the file") << previewFile(12 + 24, 4, 3, pixels(4, 2)) << QSize();
}

void TestPrintLinkWindow::previewReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const QString path = writeBytes(m_dir.filePath("preview.olk"), bytes);
    QVERIFY(!path.isEmpty());
    const QImage image = readSlicedFilePreview(path);
    // The rows that must not give a picture carry a default QSize, which is not valid. The reader
    // reports such files by a null image.
    if (!size.isValid()) {
        QVERIFY2(image.isNull(), qPrintable(QString("read a %1 x %2 picture").arg(image.width()).arg(image.height())));
        return;
    }
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
}

void TestPrintLinkWindow::previewReaderColours()
{
    // An odd width brings padding into the rows, so a reader that takes rows as 6 bytes instead of
    // 8 gets the second row wrong.
    const QString path = writeBytes(m_dir.filePath("colours.olk"), previewFile(12 + 24, 3, 3, pixels(3, 3)));
    const QImage image = readSlicedFilePreview(path);
    QCOMPARE(image.size(), QSize(3, 3));
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
    // The pattern moves on by one colour from row to row: pixel 2,1 has index (2 + 1) % 4 = 3 and
    // is white.
    const QColor expected[3][3] = {{red, green, blue}, {green, blue, white}, {blue, white, red}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            QVERIFY2(image.pixelColor(x, y) == expected[y][x],
                     qPrintable(QString("pixel %1,%2 is %3").arg(x).arg(y).arg(image.pixelColor(x, y).name())));
    }
    QVERIFY(readSlicedFilePreview(m_dir.filePath("absent.olk")).isNull());
}

void TestPrintLinkWindow::previewOfPipeOrFolder()
{
    // Neither may block the list's tool tip or be read as a file.
    const QString folder = m_dir.filePath("folder.olk");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(readSlicedFilePreview(folder).isNull());
    const QString pipe = m_dir.filePath("pipe.olk");
    // Opening a pipe for reading normally waits until something opens it for writing, and nothing
    // does so here. The reader therefore has to find out what kind of file it is before opening
    // it, or this test would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(readSlicedFilePreview(pipe).isNull());
}

void TestPrintLinkWindow::previewToolTip()
{
    QTemporaryDir folder;
    const QString good = writeBytes(folder.filePath("good.olk"), previewFile(12 + 16, 4, 2, pixels(4, 2)));
    const QString shortFile = writeBytes(folder.filePath("short.olp"), QByteArray(40, 0));
    const QString text = writeBytes(folder.filePath("notes.txt"), "not a sliced file");
    const QString upper = writeBytes(folder.filePath("UPPER.OLK"), previewFile(12 + 16, 4, 2, pixels(4, 2)));
    FileSystemModel model(nullptr);
    // A plain Qt model of the same folder serves as the measure for files that are not sliced: for
    // them FileSystemModel must give the same answers.
    QFileSystemModel plain;
    model.setRootPath(folder.path());
    plain.setRootPath(folder.path());

    const QString tip = model.index(good).data(Qt::ToolTipRole).toString();
    const QString png = model.previewPath(good);
    QCOMPARE(tip, QString("<html><head/><body><p><img src=\"%1\"/></p></body></html>").arg(png));
    // The PNG is brought to the reader's format first, because comparing two images also compares
    // their formats.
    QCOMPARE(QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied), readSlicedFilePreview(good));
    // The suffix is recognised in capitals as well.
    QVERIFY(model.index(upper).data(Qt::ToolTipRole).toString().contains(model.previewPath(upper)));

    // Too short for a preview: the tool tip still names the picture, which is not there.
    const QString shortTip = model.index(shortFile).data(Qt::ToolTipRole).toString();
    QVERIFY(shortTip.contains(model.previewPath(shortFile)));
    QVERIFY(!QFile::exists(model.previewPath(shortFile)));

    QCOMPARE(model.index(text).data(Qt::ToolTipRole), plain.index(text).data(Qt::ToolTipRole));
    QCOMPARE(model.index(text).data(Qt::DisplayRole), plain.index(text).data(Qt::DisplayRole));
}

void TestPrintLinkWindow::previewNamesAndFolder()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath("other"));
    QString previews;
    {
        // The model lives in a block of its own, so that the check after it can see whether its
        // preview folder was removed with it.
        FileSystemModel model(nullptr);
        const QString a = folder.filePath("a.olk");
        const QStringList others = {folder.filePath("a.olp"), folder.filePath("other/a.olk"), folder.filePath("a.b.olk")};
        // Same name with another suffix, in another folder and with a second dot: each must get a
        // picture of its own, or one file's tool tip would show another file's preview.
        for (const QString &other : others)
            QVERIFY2(model.previewPath(other) != model.previewPath(a), qPrintable(other));
        // The readable part of the name ends at the first dot, so a.b.olk and a.olk both begin
        // with "a-"; what follows the dash has to tell them apart.
        QVERIFY(QFileInfo(model.previewPath(folder.filePath("a.b.olk"))).fileName().startsWith("a-"));
        // '#' and '?' become '_', so c#1? turns into c_1_. Both have a meaning of their own in a
        // URL, and the path is used as the source of an image in the tool tip's HTML.
        QVERIFY(QFileInfo(model.previewPath(folder.filePath("c#1?.olk"))).fileName().startsWith("c_1_-"));

        // A folder of the model's own, out of reach of other users, and not the shared one.
        previews = QFileInfo(model.previewPath(a)).absolutePath();
        QVERIFY(previews != QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).absolutePath());
        const QFile::Permissions others_ = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(QDir(previews).exists());
        // Masks out everything but the rights of the group and of others, of which none may be
        // left.
        QCOMPARE(QFileInfo(previews).permissions() & others_, QFile::Permissions());
        // Two models do not share a folder, so one that is destroyed cannot take away the pictures
        // of the other.
        QVERIFY(previews != QFileInfo(FileSystemModel(nullptr).previewPath(a)).absolutePath());
    }
    QVERIFY(!QDir(previews).exists());
}

// ---- device information dialog ----

namespace {

template <class T>
T *field(const DeviceInfoDialog &dialog, const char *name)
{
    // Finds a widget by its object name and type. The result is null if either does not match, and
    // the callers use it directly, so the names here must follow those in the dialog.
    return dialog.findChild<T *>(QLatin1String(name));
}

// The order counts: infoTexts() returns the texts in it, and infoDialogFields() lists its expected
// values the same way.
const char *const kInfoFields[] = {
    "lineEdit_buildState",       "lineEdit_buildFileName",  "lineEdit_buildProgress", "lineEdit_buildTime",
    "lineEdit_buildTotalTime",   "lineEdit_buildLayer",     "lineEdit_buildTotalLayers",
    "lineEdit_buildThinkness",   "lineEdit_buildResinUsed", "lineEdit_buildResinType", "lineEdit_buildCost",
};

// What every field shows before the first report.
QStringList unreported()
{
    QStringList out;
    for (size_t i = 0; i < std::size(kInfoFields); ++i)
        out << QStringLiteral("?");
    return out;
}

QStringList infoTexts(const DeviceInfoDialog &dialog)
{
    QStringList out;
    for (const char *name : kInfoFields)
        out << field<QLineEdit>(dialog, name)->text();
    return out;
}

} // namespace

void TestPrintLinkWindow::infoDialogStartsEmpty()
{
    DeviceInfoDialog dialog(nullptr);
    QCOMPARE(dialog.objectName(), QString("DeviceInfoDialog"));
    QCOMPARE(dialog.windowTitle(), QString("Dialog"));
    QVERIFY(dialog.isModal());
    QCOMPARE(field<QTabWidget>(dialog, "tabWidget")->currentIndex(), 0);
    QCOMPARE(infoTexts(dialog), unreported());
    for (const char *name : kInfoFields)
        QVERIFY(field<QLineEdit>(dialog, name)->isReadOnly());
    QCOMPARE(field<QSpinBox>(dialog, "spinBox_uvPower")->suffix(), QString("%"));
    // A second dialog, made while the first still exists, must carry the same object name.
    QCOMPARE(DeviceInfoDialog(nullptr).objectName(), QString("DeviceInfoDialog"));
}

void TestPrintLinkWindow::infoDialogFields()
{
    DeviceInfoDialog dialog(nullptr);
    OrlinBuildInfo info;
    // Every value is different, so two fields that were mixed up show in the comparison.
    info.state = "print";
    info.fileName = "cube.olk";
    info.progress = "42";
    info.time = "00:12";
    info.totalTime = "01:40";
    info.layer = "126";
    info.totalLayers = "300";
    info.thickness = "0.05";
    info.resinUsed = "3.5";
    info.resinType = "standard";
    info.cost = "1.2";
    dialog.setBuildInfo(info);
    QCOMPARE(infoTexts(dialog), (QStringList{"print", "cube.olk", "42", "00:12", "01:40", "126", "300", "0.05", "3.5",
                                             "standard", "1.2"}));
}

void TestPrintLinkWindow::infoDialogControl_data()
{
    QTest::addColumn<bool>("report");
    QTest::addColumn<QList<double>>("reported");
    QTest::addColumn<QList<double>>("sent");
    // Without a report the boxes send their starting values. The times, heights and speeds start
    // at 0.1, but the last value, the UV power, starts at 100 and not at its lower end of 1.
    QTest::newRow("untouched boxes") << false << QList<double>() << QList<double>{1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 100};
    QTest::newRow("in range") << true << QList<double>{5, 30.5, 2.5, 1, 6, 3, 4, 80}
                              << QList<double>{5, 30.5, 2.5, 1, 6, 3, 4, 80};
    // Values outside a box's range are brought to the nearest end: 300 layers become 200, -1
    // becomes 0.1, and 20.004 becomes 20.
    QTest::newRow("past the ends") << true << QList<double>{300, 500, 0, -1, 51, 21, 20.004, 0}
                                   << QList<double>{200, 200, 0.1, 0.1, 50, 20, 20, 1};
    // The boxes keep two decimals and round, so 2.346 is sent as 2.35 and 0.126 as 0.13. What is
    // sent back can therefore differ from what the printer reported.
    QTest::newRow("two decimals") << true << QList<double>{1, 2.346, 0.126, 1, 1, 1, 1, 50}
                                  << QList<double>{1, 2.35, 0.13, 1, 1, 1, 1, 50};
}

void TestPrintLinkWindow::infoDialogControl()
{
    QFETCH(bool, report);
    QFETCH(QList<double>, reported);
    QFETCH(QList<double>, sent);
    DeviceInfoDialog dialog(nullptr);
    if (report) {
        OrlinBuildControl control;
        control.exposeBottomLayers = qint32(reported.at(0));
        control.exposeBottomTime = float(reported.at(1));
        control.exposeNormalTime = float(reported.at(2));
        control.exposeOffTime = float(reported.at(3));
        control.risingHeight = float(reported.at(4));
        control.risingSpeed = float(reported.at(5));
        control.retractSpeed = float(reported.at(6));
        control.uvPower = qint32(reported.at(7));
        dialog.setBuildControl(control);
    }
    QCOMPARE(field<QDoubleSpinBox>(dialog, "doubleSpinBox_exposeBottomTimes")->value(), sent.at(1));
    // Set up after the report was filled in, so the count below covers the click alone.
    QSignalSpy changed(&dialog, &DeviceInfoDialog::buildControlChanged);
    field<QPushButton>(dialog, "pushButton_apply")->click();
    QCOMPARE(changed.count(), 1);
    const auto control = changed.at(0).at(0).value<OrlinBuildControl>();
    QCOMPARE(control.exposeBottomLayers, qint32(sent.at(0)));
    // Compared as float, the type of the field: 0.1 as a float is not equal to 0.1 as a double.
    QCOMPARE(control.exposeBottomTime, float(sent.at(1)));
    QCOMPARE(control.exposeNormalTime, float(sent.at(2)));
    QCOMPARE(control.exposeOffTime, float(sent.at(3)));
    QCOMPARE(control.risingHeight, float(sent.at(4)));
    QCOMPARE(control.risingSpeed, float(sent.at(5)));
    QCOMPARE(control.retractSpeed, float(sent.at(6)));
    QCOMPARE(control.uvPower, qint32(sent.at(7)));
}

void TestPrintLinkWindow::infoDialogAsksOnControlTab()
{
    DeviceInfoDialog dialog(nullptr);
    QSignalSpy asked(&dialog, &DeviceInfoDialog::requestBuildControl);
    auto *tabs = field<QTabWidget>(dialog, "tabWidget");
    // Entering the control tab asks for the current values every time, so that they are fresh;
    // going back to the first tab asks for nothing. The dialog starts on tab 0, which makes this a
    // real change.
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(0);
    QCOMPARE(asked.count(), 1);
    tabs->setCurrentIndex(1);
    QCOMPARE(asked.count(), 2);
}

void TestPrintLinkWindow::infoDialogLanguageChange()
{
    DeviceInfoDialog dialog(nullptr);
    OrlinBuildInfo info;
    info.state = "pause";
    dialog.setBuildInfo(info);
    dialog.setWindowTitle("Vat:10.0.0.1");
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the result can be checked at once.
    QCoreApplication::sendEvent(&dialog, &change);
    // A change of language sets the texts up anew: reported values and a title set from outside
    // are lost, and both have to be set again afterwards.
    QCOMPARE(infoTexts(dialog), unreported());
    QCOMPARE(dialog.windowTitle(), QString("Dialog"));
    QCOMPARE(field<QTabWidget>(dialog, "tabWidget")->tabText(1), QString("控制 "));
}

void TestPrintLinkWindow::infoDialogCancel()
{
    DeviceInfoDialog dialog(nullptr);
    // The dialog has to be visible first, or the check that cancelling hides it would hold from
    // the start.
    dialog.show();
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QSignalSpy changed(&dialog, &DeviceInfoDialog::buildControlChanged);
    field<QPushButton>(dialog, "pushButton_cancel")->click();
    // Once for the click and once more as the closing dialog rejects itself.
    QVERIFY(rejected.count() >= 1);
    QVERIFY(!dialog.isVisible());
    // Cancelling must not send the values in the boxes; that is left to the apply button.
    QCOMPARE(changed.count(), 0);
}

// Creates the application object that widgets need and runs the slots. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPrintLinkWindow)
#include "tst_printlinkwindow.moc"
