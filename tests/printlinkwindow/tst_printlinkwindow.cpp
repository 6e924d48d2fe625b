#include "fakeprinter.h"
#include "filelistdownload.h"
#include "imageprogressbar.h"
#include "printlink.h"
#include "uploadprinter.h"

#include <QtTest>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

const QColor kBar(56, 184, 195);
constexpr int kWidth = 240;
constexpr int kHeight = 40;

QImage render(const ImageProgressBar &entry, bool selected = false)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, kWidth, kHeight);
    option.palette.setColor(QPalette::Text, Qt::black);
    option.palette.setColor(QPalette::Window, Qt::white);
    if (selected)
        option.state |= QStyle::State_Selected;
    entry.paint(&painter, option);
    painter.end();
    return image;
}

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
    QueueRig()
        : storage(printer)
    {
        bringUp(printer, link);
    }
    FakePrinter printer;
    UploadPrinter storage;
    PrintLink link;
    FileListDownload queue{&link, nullptr};
};

} // namespace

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

private:
    QString writeFile(const QString &name, int size);

    QTemporaryDir m_dir;
};

void TestPrintLinkWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings().remove("OrlinNetFileDownloader");
}

// ---- progress bar painting ----

void TestPrintLinkWindow::barShown_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("progress");
    QTest::addColumn<bool>("shown");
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
    QTest::newRow("tall image in a box of 24") << QSize(32, 64) << 24 << QSize(12 + 10, 24 + 8);
    QTest::newRow("square image keeps the box") << QSize(10, 10) << 32 << QSize(32 + 10, 32 + 8);
    QTest::newRow("no image keeps 32 x 32") << QSize() << 24 << QSize(32 + 10, 32 + 8);
}

void TestPrintLinkWindow::imageFitting()
{
    QFETCH(QSize, image);
    QFETCH(int, box);
    QFETCH(QSize, hint);
    ImageProgressBar entry(nullptr);
    entry.setImageBoxSize(box);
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
        const auto darker = [&](QPoint p) { return qGray(plain.pixel(p)) - qGray(selected.pixel(p)); };
        return std::max(darker(a), darker(b));
    };
    // A visible line along every side, within the outer two pixels (the corners are rounded).
    constexpr int kLine = 30;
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
    for (int y = 2; y < kHeight - 2; ++y) {
        for (int x = 2; x < kWidth - 2; ++x) {
            const QColor was = plain.pixelColor(x, y), is = selected.pixelColor(x, y);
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
    QCOMPARE(repaint.count(), 4);
    entry.setImageBoxSize(16);
    QCOMPARE(repaint.count(), 4);
}

// ---- upload queue ----

QString TestPrintLinkWindow::writeFile(const QString &name, int size)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + name.size());
    file.write(bytes);
    return path;
}

void TestPrintLinkWindow::queueSendsInOrder()
{
    QueueRig rig;
    if (QTest::currentTestFailed())
        return;
    QSignalSpy finished(&rig.queue, &FileListDownload::fileSendFinished);
    QSignalSpy all(&rig.queue, &FileListDownload::allFileSendFinished);
    QStringList targets;
    connect(&rig.storage, &UploadPrinter::packetReceived, this, [&](quint8 command) {
        if (command == 8)
            targets << QString::fromLocal8Bit(rig.storage.packets.last().payload.mid(16));
    });
    rig.queue.sendFiles({writeFile("a.olk", 3000), writeFile("b.olk", 0), writeFile("c.olk", 9000)}, "/jobs");
    QTRY_COMPARE(all.count(), 1);
    QCOMPARE(targets, (QStringList{"/jobs/a.olk", "/jobs/b.olk", "/jobs/c.olk"}));
    QCOMPARE(finished.count(), 3);
    QCOMPARE(finished.at(2).at(0).toString(), QString("/jobs/c.olk"));
    QCOMPARE(rig.link.getFileNames(), (QStringList{"a.olk", "b.olk", "c.olk"}));
}

void TestPrintLinkWindow::emptyQueue()
{
    QueueRig rig;
    if (QTest::currentTestFailed())
        return;
    QSignalSpy all(&rig.queue, &FileListDownload::allFileSendFinished);
    rig.queue.sendFiles({}, "/");
    QCOMPARE(all.count(), 1);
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
    QTRY_COMPARE(rig.storage.count(9), 1);

    rig.queue.cancelFiles({"a.olk", "c.olk", "other.olk"});
    QCOMPARE(canceled.count(), 3);
    QCOMPARE(canceled.at(0).at(0).toString(), QString("a.olk"));
    QCOMPARE(canceled.at(1).at(0).toString(), QString("c.olk"));
    QCOMPARE(canceled.at(2).at(0).toString(), QString("other.olk"));

    QTRY_COMPARE(all.count(), 1);
    QCOMPARE(rig.storage.count(12), 1);
    QVERIFY(!rig.storage.stopKeep);
    QCOMPARE(canceled.count(), 4);
    QCOMPARE(canceled.at(3).at(0).toString(), QString("/jobs/a.olk"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), QString("/jobs/b.olk"));
    QCOMPARE(rig.storage.count(8), 2);
}

QTEST_MAIN(TestPrintLinkWindow)
#include "tst_printlinkwindow.moc"
