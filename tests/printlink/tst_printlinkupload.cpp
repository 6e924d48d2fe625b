/*
 * Runs a PrintLink against a scripted printer on the local machine and checks file uploads from
 * the first datagram to the closing signal. A test builds a Rig, brings the link up, sends a file,
 * then compares the signals, the link's state and the packets the printer side recorded. An
 * override on the storage replaces, holds or precedes the answer to a chosen command, which is how
 * errors, malformed values and silence are produced. Sizes saved in QSettings outlive a link, so
 * they are cleared before each test, and tests that inspect them must let the link go first.
 */
#include "fakeprinter.h"
#include "printlink.h"
#include "printlink_p.h"
#include "uploadprinter.h"

#include <QtTest>

#include <memory>
#include <random>

namespace {

// Member order matters here. The storage is built from the printer, so the printer comes first,
// and destruction runs backwards, so the link goes while both are still alive.
struct Rig {
    Rig()
        : storage(printer)
    {
    }
    FakePrinter printer;
    UploadPrinter storage;
    std::unique_ptr<PrintLink> link = std::make_unique<PrintLink>();
    // Fetched once and not owned. After link.reset() this pointer dangles, so a test that resets
    // the link must finish with d beforehand.
    PrintLinkPrivate *d = PrintLinkPrivate::get(link.get());
};

// The standard fixes the output of mt19937 for a given seed, so a failing test sees the same bytes
// on every run and platform.
QByteArray randomBytes(int size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random() & 0xFF);
    return bytes;
}

} // namespace

// QtTest runs the private slots as tests, except for initTestCase(), init() and the slots ending
// in _data, which supply rows to the test of the same name. A helper such as writeFile() must
// therefore stay out of the slots section.
class TestPrintLinkUpload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void packetBytes();
    void wholeUpload_data();
    void wholeUpload();
    void missingPackagesResent();
    void resumeWithPrinterSizes();
    void cancelMidGroup();
    void printerErrors_data();
    void printerErrors();
    void hostileAcknowledgements_data();
    void hostileAcknowledgements();
    void strayAcknowledgementsDropped_data();
    void strayAcknowledgementsDropped();
    void burstBeforeUploadLeavesItAlone();
    void canceledUploadSendsNothingMore();
    void unreadableFile();
    void fileOf2GiBRefused();
    void gating();
    void timeouts_data();
    void timeouts();
    void strangerAcknowledgementsIgnored();
    void storedSizes_data();
    void storedSizes();
    void destroyMidUploadSendsNoStop();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);

    // Shared by the tests and removed with its contents when the test object goes. Opening with
    // WriteOnly truncates, so rows of one test can reuse a file name.
    QTemporaryDir m_dir;
};

void TestPrintLinkUpload::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Runs before each test and before each data row. Without it a size left by one test, such as 1000
// and 4 after the resume test, would become the starting size of the next link in place of 503 and
// 8.
void TestPrintLinkUpload::init()
{
    QSettings settings;
    settings.remove("OrlinNetFileDownloader");
}

// Returns an empty string if the file cannot be opened or is written short. The QFile closes when
// the function returns, so the upload reads the complete contents.
QString TestPrintLinkUpload::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Pins the exact bytes of a five-byte upload. A packet is 0x23, the command, a four-byte
// big-endian length of what follows, then the values. Command 8 has length 0x19, which is 25: four
// integers make 16 and "/cube.olk" adds 9. Command 13 also has 25: 4 for the path length, 9 for
// the path, 8 for the file size and 4 for the package count.
void TestPrintLinkUpload::packetBytes()
{
    Rig rig;
    bringUp(rig.printer, *rig.link);
    // A failed check inside a helper returns only from that helper, so the test has to look for
    // the failure and stop itself.
    if (QTest::currentTestFailed())
        return;
    const QString local = writeFile("hello.olk", "hello");
    QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
    rig.link->sendFileToSd(local, "/cube.olk");
    // No event loop has run since the call, so these three checks require the state, the pending
    // command and the target path to be set before sendFileToSd() returns.
    QCOMPARE(rig.link->getState(), PrintLink::FileDowloading);
    QCOMPARE(rig.d->preCmd, QString("0x8"));
    QCOMPARE(rig.link->curFileNameForSending(), QString("/cube.olk"));
    QTRY_COMPARE(finished.count(), 1);

    const QList<QByteArray> expected = {
        QByteArray::fromHex("2308" "00000019" "00000008" "000001f7" "00000005" "00000009") + "/cube.olk",
        QByteArray::fromHex("2309" "0000000c" "00000000" "00000000" "00000000"),
        QByteArray::fromHex("230a" "00000009" "00000000") + "hello",
        QByteArray::fromHex("230b" "00000004" "00000000"),
        QByteArray::fromHex("230d" "00000019" "00000009") + "/cube.olk" + QByteArray::fromHex("0000000000000005" "00000001"),
    };
    // The count is compared first, because the loop below would index past the end if fewer
    // packets had arrived. Hex is compared so that a mismatch prints readably.
    QCOMPARE(rig.printer.received.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(rig.printer.received.at(i).toHex(), expected.at(i).toHex());
}

// Packages and groups are rounded up. For 300 kB, 307200 / 1000 gives 308 packages and 308 / 4
// gives 77 groups, so the last is group 76 with packages 304 to 307. For 1000000 bytes, 1988 full
// packages cover 999964 bytes and one more carries the remaining 36. The empty file has a group
// whose last index, -1, lies below its first, 0.
void TestPrintLinkUpload::wholeUpload_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("packageSize");
    QTest::addColumn<int>("groupSize");
    QTest::addColumn<int>("packages");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QList<int>>("lastGroup");

    QTest::newRow("empty file: one empty group") << 0 << 503 << 8 << 0 << 0 << QList<int>{0, 0, -1};
    QTest::newRow("exactly 8 x 503 bytes") << 8 * 503 << 503 << 8 << 8 << 1 << QList<int>{0, 0, 7};
    QTest::newRow("one byte more") << 8 * 503 + 1 << 503 << 8 << 9 << 2 << QList<int>{1, 8, 8};
    QTest::newRow("300 kB in 1000-byte packages of 4") << 300 * 1024 << 1000 << 4 << 308 << 77
                                                       << QList<int>{76, 304, 307};
    QTest::newRow("1 000 000 bytes, last package 36 bytes")
        << 1000000 << 503 << 8 << 1989 << 249 << QList<int>{248, 1984, 1988};
}

void TestPrintLinkUpload::wholeUpload()
{
    QFETCH(int, size);
    QFETCH(int, packageSize);
    QFETCH(int, groupSize);
    QFETCH(int, packages);
    QFETCH(int, groups);
    QFETCH(QList<int>, lastGroup);

    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    // Has to come before the upload, since sizes are refused while a transfer is running.
    rig.link->setInfoSize(packageSize, groupSize);
    const QByteArray bytes = randomBytes(size, unsigned(size));
    const QString local = writeFile("model.olk", bytes);
    QSignalSpy range(rig.link.get(), &PrintLink::fileDownloadRangeChanged);
    QSignalSpy progress(rig.link.get(), &PrintLink::fileDownloadProgressChanged);
    QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
    QSignalSpy listed(rig.link.get(), &PrintLink::response_getFile);
    QSignalSpy errors(rig.link.get(), &PrintLink::response_error);
    rig.link->sendFileToSd(local, "/jobs/model.olk");
    // The largest row moves 1989 packages through the event loop, so it gets more than the default
    // five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);

    QCOMPARE(finished.at(0).at(0).toString(), local);
    QCOMPARE(finished.at(0).at(1).toString(), QString("/jobs/model.olk"));
    QCOMPARE(rig.storage.targetPath, QString("/jobs/model.olk"));
    QCOMPARE(rig.storage.content.size(), size);
    QVERIFY2(rig.storage.content == bytes, "the printer's copy differs from the file");
    QCOMPARE(rig.storage.count(10), packages);
    // An empty file still prepares one group although it has no packages, hence the minimum of one
    // here and in the progress count, while the announced range stays at 0.
    QCOMPARE(rig.storage.groupsPrepared.size(), std::max(groups, 1));
    const UploadPrinter::GroupPrepared last = rig.storage.groupsPrepared.last();
    QCOMPARE((QList<int>{last.group, last.first, last.last}), lastGroup);
    QCOMPARE(rig.storage.finishedSize, qint64(size));
    QCOMPARE(rig.storage.finishedPackageCount, packages);

    QCOMPARE(range.count(), 1);
    QCOMPARE(range.at(0).at(0).toInt(), 0);
    QCOMPARE(range.at(0).at(1).toInt(), groups);
    // Progress carries the index of the group, not the number of groups done. With 249 groups the
    // values run from 0 to 248 while the range ends at 249.
    QCOMPARE(progress.count(), std::max(groups, 1));
    for (int i = 0; i < progress.count(); ++i)
        QCOMPARE(progress.at(i).at(0).toInt(), i);
    // A finished upload also yields one file listing, which names the new file without its
    // directory.
    QCOMPARE(listed.count(), 1);
    QCOMPARE(listed.at(0).at(0).toStringList(), QStringList{"model.olk"});
    QCOMPARE(rig.link->getState(), PrintLink::Ready);
    // Polled rather than compared at once, as the downloader may return to Ready a little after
    // the finished signal is seen.
    QTRY_COMPARE(rig.d->downloader->state, FileDownloader::Ready);
    QCOMPARE(errorsWithout(errors), QStringList());
    // The package-data datagrams are the package plus ten bytes of framing.
    for (const UploadPacket &packet : qAsConst(rig.storage.packets)) {
        // The ten bytes are the two leading bytes, the length and the package index. This is an
        // upper bound because the last package may be shorter than the rest.
        if (packet.command == 10)
            QVERIFY(packet.datagram.size() <= packageSize + 10);
    }
}

void TestPrintLinkUpload::missingPackagesResent()
{
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    // At the default sizes 12 packages make group 0 with packages 0 to 7 and group 1 with 8 to 11,
    // so the loss happens in a group that has a successor.
    const QByteArray bytes = randomBytes(12 * 503, 7);
    const QString local = writeFile("gaps.olk", bytes);
    rig.storage.loseOnce = {3, 5};
    QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
    rig.link->sendFileToSd(local, "/gaps.olk");
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(rig.storage.content == bytes);
    // Group 0 is prepared a second time with its full range, but only packages 3 and 5 travel
    // again, and group 1 waits until they have arrived. That makes three group ends: two for group
    // 0 and one for group 1.
    QCOMPARE(rig.storage.groupsPrepared,
             (QList<UploadPrinter::GroupPrepared>{{0, 0, 7}, {0, 0, 7}, {1, 8, 11}}));
    QCOMPARE(rig.storage.packagesReceived, (QList<qint32>{0, 1, 2, 3, 4, 5, 6, 7, 3, 5, 8, 9, 10, 11}));
    QCOMPARE(rig.storage.count(11), 3);
}

// Covers a printer that already holds part of the file and dictates its own sizes. The answer's
// values are group size 4, package size 1000, group 2, one missing package, and its index 9. Of
// the 20 packages the upload then sends 9 and goes on from 12, the start of group 3.
void TestPrintLinkUpload::resumeWithPrinterSizes()
{
    const QByteArray bytes = randomBytes(20000, 11);
    const QString local = writeFile("resume.olk", bytes);
    {
        // The block destroys the link before the settings are read below, so the check covers what
        // remains stored once the link is gone.
        Rig rig;
        bringUp(rig.printer, *rig.link);
        if (QTest::currentTestFailed())
            return;
        // The printer kept packages 0..11 of 1000 bytes from an earlier transfer, except 9.
        rig.storage.prepareFileAnswer = acknowledgement(0xF7, 1, {4, 1000, 2, 1, 9});
        QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
        QSignalSpy infoSize(rig.link.get(), &PrintLink::infoSizeChanged);
        rig.storage.override = [&](const UploadPacket &packet) {
            // Fills in the earlier transfer just before the first group is recorded. The empty
            // return value leaves the normal answer to the storage.
            if (packet.command == 9 && rig.storage.groupsPrepared.isEmpty()) {
                rig.storage.content.replace(0, 12000, bytes.left(12000));
                // Blanks package 9, bytes 9000 to 9999, so the final comparison can succeed only
                // if that package is really sent again.
                rig.storage.content.replace(9000, 1000, QByteArray(1000, '\0'));
            }
            return QByteArray();
        };
        rig.link->sendFileToSd(local, "/resume.olk");
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY2(rig.storage.content == bytes, "the resumed copy differs from the file");
        QCOMPARE(rig.storage.groupsPrepared.first(), (UploadPrinter::GroupPrepared{2, 8, 11}));
        QCOMPARE(rig.storage.packagesReceived, (QList<qint32>{9, 12, 13, 14, 15, 16, 17, 18, 19}));
        QCOMPARE(rig.storage.finishedPackageCount, 20);
        QCOMPARE(rig.link->groupSize(), 4);
        QCOMPARE(rig.link->packageSize(), 1000);
        // Sizes taken over from the printer do not raise infoSizeChanged, although the getters
        // already return them.
        QCOMPARE(infoSize.count(), 0);
    }
    QSettings settings;
    settings.beginGroup("OrlinNetFileDownloader");
    QCOMPARE(settings.value("groupSize").toInt(), 4);
    QCOMPARE(settings.value("packageSize").toInt(), 1000);
}

void TestPrintLinkUpload::cancelMidGroup()
{
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    const QString local = writeFile("cancel.olk", randomBytes(5000, 3));
    // Holds the answers to the group preparation and to the stop, so the test decides when each
    // one arrives. A held answer goes out on release() with the same command number.
    rig.storage.override = [](const UploadPacket &packet) {
        return packet.command == 9 || packet.command == 12 ? QByteArray("hold") : QByteArray();
    };
    QSignalSpy canceled(rig.link.get(), &PrintLink::response_sendFileCanceled);
    QSignalSpy progress(rig.link.get(), &PrintLink::fileDownloadProgressChanged);
    QSignalSpy waiting(rig.link.get(), &PrintLink::waitForPreCmd);
    rig.link->sendFileToSd(local, "/cancel.olk");
    QTRY_COMPARE(rig.storage.count(9), 1);
    QCOMPARE(rig.d->preCmd, QString("0x9"));

    rig.link->cancelSendFile(true);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.at(0).at(0).toInt(), 0);
    // The group preparation is still unanswered at this point, yet the cancellation is not turned
    // away with waitForPreCmd.
    QCOMPARE(waiting.count(), 0);
    QTRY_COMPARE(rig.storage.count(12), 1);
    QVERIFY(rig.storage.stopKeep);
    // Asking to cancel does not end the upload. The link stays busy and reports the cancellation
    // only after the printer has answered the stop.
    QCOMPARE(rig.link->getState(), PrintLink::FileDowloading);

    // The group's late answer sends neither packages nor a group end.
    rig.storage.release(9);
    // That nothing is sent cannot be polled for, so the test lets the event loop run for a while
    // before it looks at the counts.
    QTest::qWait(50);
    QCOMPARE(rig.storage.count(10), 0);
    QCOMPARE(rig.storage.count(11), 0);
    QCOMPARE(canceled.count(), 0);

    rig.storage.release(12);
    QTRY_COMPARE(canceled.count(), 1);
    QCOMPARE(canceled.at(0).at(0).toString(), local);
    QCOMPARE(canceled.at(0).at(1).toString(), QString("/cancel.olk"));
    QCOMPARE(rig.link->getState(), PrintLink::Ready);
    QCOMPARE(rig.d->downloader->state, FileDownloader::Ready);
}

// An answer's code is 0xFF minus the command it belongs to: 0xF7 answers 8, 0xF6 answers 9, 0xF4
// answers 11 and 0xF2 answers 13. The column "ends" tells whether the error also cancels the
// upload.
void TestPrintLinkUpload::printerErrors_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("ends");

    QTest::newRow("no room on the printer") << 8 << acknowledgement(0xF7, 3)
                                            << "遇到错误, 指令:发送文件准备, 反馈:失败，SD卡容量不足" << true;
    QTest::newRow("prepare file, other error") << 8 << acknowledgement(0xF7, 4)
                                               << "遇到错误, 指令:发送文件准备, 反馈:失败，其他错误" << true;
    QTest::newRow("group not prepared") << 9 << acknowledgement(0xF6, 2)
                                        << "遇到错误, 指令:发送数据包组准备, 反馈:失败，其它错误" << true;
    QTest::newRow("printer gives the transfer up")
        << 11 << acknowledgement(0xF4, 3) << "遇到错误, 指令:发送'数据包组'结束, 反馈:" << true;
    QTest::newRow("file not completed") << 13 << acknowledgement(0xF2, 2) << "遇到错误, 指令:发送文件已完成, 反馈:"
                                        << true;
    // An unknown result code is reported as an error and the link becomes Ready, but no
    // cancellation is signalled. The checks on the downloader and on later packets are therefore
    // skipped for this row.
    QTest::newRow("group end with an unknown code")
        << 11 << acknowledgement(0xF4, 7) << "遇到错误, 指令:发送'数据包组'结束, 反馈:" << false;
}

void TestPrintLinkUpload::printerErrors()
{
    QFETCH(int, failAt);
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    QFETCH(bool, ends);

    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    // 3000 bytes make six packages and thus a single group, so the upload reaches commands 11 and
    // 13 without going through further groups.
    const QString local = writeFile("errors.olk", randomBytes(3000, 5));
    rig.storage.override = [&](const UploadPacket &packet) {
        return packet.command == failAt ? answer : QByteArray();
    };
    QSignalSpy errors(rig.link.get(), &PrintLink::response_error);
    QSignalSpy canceled(rig.link.get(), &PrintLink::response_sendFileCanceled);
    QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
    rig.link->sendFileToSd(local, "/errors.olk");
    QTRY_VERIFY(!errorsWithout(errors).isEmpty());
    QCOMPARE(errorsWithout(errors).first(), message);
    QCOMPARE(rig.link->getState(), PrintLink::Ready);
    QCOMPARE(canceled.count(), ends ? 1 : 0);
    QCOMPARE(finished.count(), 0);
    if (ends)
        QCOMPARE(rig.d->downloader->state, FileDownloader::Ready);
    const int sent = rig.storage.packets.size();
    QTest::qWait(50);
    if (ends)
        QCOMPARE(rig.storage.packets.size(), sent);
}

// These answers are well formed but carry impossible values, and they must cancel the upload.
// Valid groups are 0 to 4, so group 5 is the first one past the end. Group 2 holds packages 8 to
// 11, so 12 already belongs to group 3. A package of 70000 bytes exceeds what one UDP datagram can
// carry.
void TestPrintLinkUpload::hostileAcknowledgements_data()
{
    QTest::addColumn<int>("answerTo");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("command");

    const QString prepare = QStringLiteral("发送文件准备");
    const QString groupEnd = QStringLiteral("发送'数据包组'结束");
    // The file is 20000 bytes: with 1000-byte packages in groups of 4 that is 20 packages, 5 groups.
    QTest::newRow("resume with group size 0") << 8 << acknowledgement(0xF7, 1, {0, 1000, 0, 0}) << prepare;
    QTest::newRow("resume with package size 0") << 8 << acknowledgement(0xF7, 1, {4, 0, 0, 0}) << prepare;
    QTest::newRow("resume with negative package size") << 8 << acknowledgement(0xF7, 1, {4, -1000, 0, 0}) << prepare;
    QTest::newRow("resume with packages too big for a datagram")
        << 8 << acknowledgement(0xF7, 1, {4, 70000, 0, 0}) << prepare;
    QTest::newRow("resume with an absurd group size")
        << 8 << acknowledgement(0xF7, 1, {2000000000, 1000, 0, 0}) << prepare;
    QTest::newRow("resume at a group past the end") << 8 << acknowledgement(0xF7, 1, {4, 1000, 5, 0}) << prepare;
    QTest::newRow("resume at a negative group") << 8 << acknowledgement(0xF7, 1, {4, 1000, -1, 0}) << prepare;
    QTest::newRow("resume with a package outside its group")
        << 8 << acknowledgement(0xF7, 1, {4, 1000, 2, 1, 12}) << prepare;
    QTest::newRow("missing in a group past the end") << 11 << acknowledgement(0xF4, 2, {50, 1, 3}) << groupEnd;
    QTest::newRow("missing package past the file") << 11 << acknowledgement(0xF4, 2, {0, 1, 9999}) << groupEnd;
    QTest::newRow("missing package of another group") << 11 << acknowledgement(0xF4, 2, {0, 1, 8}) << groupEnd;
    QTest::newRow("negative missing package") << 11 << acknowledgement(0xF4, 2, {0, 1, -1}) << groupEnd;
}

void TestPrintLinkUpload::hostileAcknowledgements()
{
    QFETCH(int, answerTo);
    QFETCH(QByteArray, answer);
    QFETCH(QString, command);

    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    const QString local = writeFile("hostile.olk", randomBytes(20000, 9));
    // Rows that answer the group end need 1000 and 4 in force for their package numbers to make
    // sense. The other rows keep 503 and 8, so any size taken from the printer's answer would
    // show.
    if (answerTo == 11)
        rig.link->setInfoSize(1000, 4);
    rig.storage.override = [&](const UploadPacket &packet) {
        return packet.command == answerTo ? answer : QByteArray();
    };
    QSignalSpy errors(rig.link.get(), &PrintLink::response_error);
    QSignalSpy canceled(rig.link.get(), &PrintLink::response_sendFileCanceled);
    rig.link->sendFileToSd(local, "/hostile.olk");
    QTRY_COMPARE(canceled.count(), 1);
    QCOMPARE(errorsWithout(errors).last(), "遇到错误, 指令:" + command + ", 反馈:数据无效");
    QCOMPARE(rig.link->getState(), PrintLink::Ready);
    QCOMPARE(rig.d->downloader->state, FileDownloader::Ready);
    // Nothing of the printer's values is taken over or saved.
    QCOMPARE(rig.link->packageSize(), answerTo == 11 ? 1000 : 503);
    QCOMPARE(rig.link->groupSize(), answerTo == 11 ? 4 : 8);
    const int sent = rig.storage.packets.size();
    QTest::qWait(50);
    QCOMPARE(rig.storage.packets.size(), sent);
    // The link goes first, so that anything it stores up to its end is covered. As init() cleared
    // the settings, the value read here was written by this link. The pointer d must not be used
    // after this.
    rig.link.reset();
    QSettings settings;
    settings.beginGroup("OrlinNetFileDownloader");
    QCOMPARE(settings.value("packageSize").toInt(), answerTo == 11 ? 1000 : 503);
}

// Unlike values that are merely out of range, these answers have the wrong length for their own
// counts or belong to another step. {4, 1000} stops before the group and the missing count, and
// {8, 503, 0, 2, 1} announces two packages but lists one. Such datagrams are dropped and the
// upload carries on.
void TestPrintLinkUpload::strayAcknowledgementsDropped_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QByteArray>("stray");
    // Each arrives right before the printer's true answer to the packet named.
    QTest::newRow("resume cut short") << 8 << acknowledgement(0xF7, 1, {4, 1000});
    QTest::newRow("resume listing more packages than it holds") << 8 << acknowledgement(0xF7, 1, {8, 503, 0, 2, 1});
    QTest::newRow("missing list cut short") << 11 << acknowledgement(0xF4, 2, {0});
    QTest::newRow("missing count longer than the list") << 11 << acknowledgement(0xF4, 2, {0, 2, 3});
    QTest::newRow("missing list longer than its count") << 11 << acknowledgement(0xF4, 2, {0, 1, 3, 4});
    QTest::newRow("two billion missing packages") << 11 << acknowledgement(0xF4, 2, {0, 0x7fffffff});
    QTest::newRow("answer to a command never sent") << 9 << acknowledgement(0xFB, 3);
    QTest::newRow("answer to the step before") << 9 << acknowledgement(0xF7, 2);
    QTest::newRow("answer to a step not reached") << 8 << acknowledgement(0xF2, 1);
    QTest::newRow("error answer to another step") << 11 << acknowledgement(0xF6, 2);
}

// A datagram from the printer's own address that answers nothing the upload waits for, or is
// too short or too long for its values, is dropped: no error, no cancellation, no resend.
void TestPrintLinkUpload::strayAcknowledgementsDropped()
{
    QFETCH(int, before);
    QFETCH(QByteArray, stray);
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    // Exactly one full group, so an undisturbed upload sends commands 8, 9, 11 and 13 once each. A
    // second one would mean that the stray answer had caused a repeat.
    const QByteArray bytes = randomBytes(8 * 503, 13);
    const QString local = writeFile("stray.olk", bytes);
    bool sent = false;
    rig.storage.override = [&](const UploadPacket &packet) {
        if (packet.command == before && !sent) {
            sent = true;
            // Sent from inside the override, so it leaves before the storage gives its true
            // answer. The flag limits it to one stray per upload.
            rig.printer.send(stray);
        }
        return QByteArray();
    };
    QSignalSpy errors(rig.link.get(), &PrintLink::response_error);
    QSignalSpy canceled(rig.link.get(), &PrintLink::response_sendFileCanceled);
    QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
    rig.link->sendFileToSd(local, "/stray.olk");
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(sent);
    QCOMPARE(errorsWithout(errors), QStringList());
    QCOMPARE(canceled.count(), 0);
    QVERIFY(rig.storage.content == bytes);
    QCOMPARE(rig.storage.packagesReceived, (QList<qint32>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (quint8 command : {8, 9, 11, 13})
        QCOMPARE(rig.storage.count(command), 1);
    QCOMPARE(rig.link->getState(), PrintLink::Ready);
}

// A printer that answered a file listing with a burst of garbage from its own address: the
// burst waits in the socket while the next upload starts, and must leave that upload alone.
void TestPrintLinkUpload::burstBeforeUploadLeavesItAlone()
{
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    rig.printer.script("getfile", {"$Velmoria,getfile,2,/,cube.olk"});
    QSignalSpy listed(rig.link.get(), &PrintLink::response_getFile);
    rig.link->getFilesOnSd("/");
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(rig.link->getState(), PrintLink::Ready);

    const QByteArray bytes = randomBytes(3 * 8 * 503, 21);
    const QString local = writeFile("burst.olk", bytes);
    QSignalSpy errors(rig.link.get(), &PrintLink::response_error);
    QSignalSpy canceled(rig.link.get(), &PrintLink::response_sendFileCanceled);
    QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
    // No event loop runs between these sends and sendFileToSd(), so the datagrams are still unread
    // when the upload begins. The last two would matter if accepted: 0xF4 with 3 gives the
    // transfer up, and 0xF2 with 1 reports the file as completed.
    for (const QByteArray &garbage : {QByteArray("#"), QByteArray::fromHex("23f4"),
                                      acknowledgement(0xF4, 2, {0, 0x7fffffff}), acknowledgement(0xF4, 3),
                                      acknowledgement(0xF2, 1)})
        rig.printer.send(garbage);
    rig.link->sendFileToSd(local, "/burst.olk");
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(canceled.count(), 0);
    QCOMPARE(errorsWithout(errors), QStringList());
    QVERIFY(rig.storage.content == bytes);
    QCOMPARE(rig.storage.count(13), 1);
    QCOMPARE(rig.link->getState(), PrintLink::Ready);
}

// Once an upload is reported canceled nothing more of it goes out, whatever answers follow.
void TestPrintLinkUpload::canceledUploadSendsNothingMore()
{
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    const QString local = writeFile("refused.olk", randomBytes(3000, 8));
    rig.storage.override = [&](const UploadPacket &packet) {
        if (packet.command != 8)
            return QByteArray();
        // No room, and then the answer a printer gives when it takes the file after all.
        rig.printer.send(acknowledgement(0xF7, 3));
        return acknowledgement(0xF7, 2);
    };
    QSignalSpy canceled(rig.link.get(), &PrintLink::response_sendFileCanceled);
    QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
    rig.link->sendFileToSd(local, "/refused.olk");
    QTRY_COMPARE(canceled.count(), 1);
    QTest::qWait(100);
    // The single packet is the file preparation. Had the later acceptance counted, a group
    // preparation would have followed it.
    QCOMPARE(rig.storage.packets.size(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(rig.link->getState(), PrintLink::Ready);
    QCOMPARE(rig.d->downloader->state, FileDownloader::Ready);
}

void TestPrintLinkUpload::unreadableFile()
{
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    const QString local = m_dir.filePath("no such file.olk");
    QSignalSpy errors(rig.link.get(), &PrintLink::response_error);
    QSignalSpy canceled(rig.link.get(), &PrintLink::response_sendFileCanceled);
    rig.link->sendFileToSd(local, "/x.olk");
    // Compared without waiting, so the error and the cancellation have to be raised inside
    // sendFileToSd() itself. No packet reaches the printer, not even a file preparation.
    QCOMPARE(errorsWithout(errors), QStringList{"打开文件失败: " + local});
    QCOMPARE(canceled.count(), 1);
    QCOMPARE(canceled.at(0).at(0).toString(), local);
    QCOMPARE(rig.link->getState(), PrintLink::Ready);
    QTest::qWait(20);
    QCOMPARE(rig.printer.received.size(), 0);
}

void TestPrintLinkUpload::fileOf2GiBRefused()
{
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    // Sparse: takes no room on disk.
    const QString local = m_dir.filePath("huge.olk");
    {
        // The inner block closes the file before the upload opens it. The size is 2147483648
        // bytes, one more than a signed 32-bit integer holds, and the cast keeps the shift itself
        // from overflowing.
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (!file.resize(qint64(1) << 31))
            QSKIP("cannot make a 2 GiB file here");
    }
    QSignalSpy errors(rig.link.get(), &PrintLink::response_error);
    QSignalSpy canceled(rig.link.get(), &PrintLink::response_sendFileCanceled);
    QSignalSpy range(rig.link.get(), &PrintLink::fileDownloadRangeChanged);
    rig.link->sendFileToSd(local, "/huge.olk");
    QCOMPARE(errorsWithout(errors), QStringList{"文件不能大于2GB,不能发送: " + local});
    QCOMPARE(canceled.count(), 1);
    // The refusal comes before a progress range is announced, and the file is closed again so that
    // it can be removed below.
    QCOMPARE(range.count(), 0);
    QCOMPARE(rig.link->getState(), PrintLink::Ready);
    QVERIFY(!rig.d->downloader->file.isOpen());
    QTest::qWait(20);
    QCOMPARE(rig.printer.received.size(), 0);
    QFile::remove(local);
}

// Checks which calls are refused in which state. The first link is never brought up, so it turns
// down both sending and cancelling.
void TestPrintLinkUpload::gating()
{
    const QString local = writeFile("gate.olk", randomBytes(100, 1));
    PrintLink offline;
    QSignalSpy offlineErrors(&offline, &PrintLink::response_error);
    offline.sendFileToSd(local, "/gate.olk");
    offline.cancelSendFile(false);
    QCOMPARE(errorsWithout(offlineErrors),
             (QStringList{"当前状态没有就绪,不能发送文件.", "当前没有发送文件,不能停止发送文件."}));

    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy errors(rig.link.get(), &PrintLink::response_error);
    QSignalSpy infoSize(rig.link.get(), &PrintLink::infoSizeChanged);
    rig.link->cancelSendFile(true);
    // Setting the sizes already in force does nothing: no signal and no error.
    rig.link->setInfoSize(503, 8);
    QCOMPARE(infoSize.count(), 0);
    // A refused size still raises infoSizeChanged, carrying the sizes that remain in force, here
    // 503 and 8. The accepted 1000 and 4 raise it a second time.
    rig.link->setInfoSize(0, 8);
    rig.link->setInfoSize(1000, 4);
    QCOMPARE(infoSize.count(), 2);
    QCOMPARE(infoSize.at(0), (QList<QVariant>{503, 8}));
    QCOMPARE(infoSize.at(1), (QList<QVariant>{1000, 4}));

    // Holding the answer to the file preparation keeps the transfer open, so the calls that follow
    // meet a busy link.
    rig.storage.override = [](const UploadPacket &packet) {
        return packet.command == 8 ? QByteArray("hold") : QByteArray();
    };
    rig.link->sendFileToSd(local, "/gate.olk");
    rig.link->setInfoSize(600, 6);
    rig.link->sendFileToSd(local, "/again.olk");
    QCOMPARE(infoSize.count(), 3);
    QCOMPARE(infoSize.at(2), (QList<QVariant>{1000, 4}));
    QCOMPARE(errorsWithout(errors),
             (QStringList{"当前没有发送文件,不能停止发送文件.", "数据包大小无效.", "正在传输文件,不能设置数据包大小.",
                          "当前状态没有就绪,不能发送文件."}));
    // A listing requested during an upload must not move the link out of its uploading state.
    rig.link->getFilesOnSd("/");
    QCOMPARE(rig.link->getState(), PrintLink::FileDowloading);
}

// The expected text is the unanswered command in lower-case hex, so 11 appears as 0xb.
void TestPrintLinkUpload::timeouts_data()
{
    QTest::addColumn<int>("unanswered");
    QTest::addColumn<QString>("preCmd");
    QTest::newRow("prepare file") << 8 << "0x8";
    QTest::newRow("group end") << 11 << "0xb";
}

void TestPrintLinkUpload::timeouts()
{
    QFETCH(int, unanswered);
    QFETCH(QString, preCmd);
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    // Shortens the waits so the test need not sit through the real ones. It is set back to 1
    // before the second upload, which would otherwise run with the same short limits.
    rig.d->timeoutDivisor = 100;
    const QString local = writeFile("timeout.olk", randomBytes(1000, 2));
    rig.storage.override = [&](const UploadPacket &packet) {
        return packet.command == unanswered ? QByteArray("hold") : QByteArray();
    };
    QSignalSpy timeout(rig.link.get(), &PrintLink::hasTimeout);
    rig.link->sendFileToSd(local, "/timeout.olk");
    QTRY_COMPARE(timeout.count(), 1);
    QCOMPARE(timeout.at(0).at(0).toString(), preCmd);
    QCOMPARE(timeout.at(0).at(1).toInt(), 1000);
    QCOMPARE(rig.link->getState(), PrintLink::OffLine);
    QCOMPARE(rig.d->downloader->state, FileDownloader::Ready);
    // An unanswered packet is sent five times in total before the link goes off line. The count is
    // polled because the printer side may still have datagrams to read.
    QTRY_COMPARE(rig.storage.count(quint8(unanswered)), 5);

    // Back on line, the next upload starts afresh.
    rig.storage.override = nullptr;
    rig.d->timeoutDivisor = 1;
    // A heartbeat brings the link from OffLine back to Ready, which an upload needs in order to
    // start.
    rig.printer.send("$Velmoria,heart");
    QTRY_COMPARE(rig.link->getState(), PrintLink::Ready);
    QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
    rig.link->sendFileToSd(local, "/timeout.olk");
    QTRY_COMPARE(finished.count(), 1);
}

void TestPrintLinkUpload::strangerAcknowledgementsIgnored()
{
    FakePrinter stranger{QHostAddress("127.0.0.2")};
    // Not every system lets a socket bind a second loopback address, and without one there is no
    // stranger to test with.
    if (!stranger.isBound())
        QSKIP("cannot bind 127.0.0.2");
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    const QString local = writeFile("stranger.olk", randomBytes(2000, 4));
    rig.storage.override = [](const UploadPacket &packet) {
        return packet.command == 8 ? QByteArray("hold") : QByteArray();
    };
    QSignalSpy errors(rig.link.get(), &PrintLink::response_error);
    QSignalSpy canceled(rig.link.get(), &PrintLink::response_sendFileCanceled);
    rig.link->sendFileToSd(local, "/stranger.olk");
    QTRY_COMPARE(rig.storage.count(8), 1);
    // Each of these would have a visible effect if it came from the printer: the first cancels,
    // the second moves on to the group preparation, and the third reports completion.
    for (const QByteArray &ack : {acknowledgement(0xF7, 3), acknowledgement(0xF7, 2), acknowledgement(0xF2, 1)}) {
        QSignalSpy read(&rig.d->socket, &QUdpSocket::readyRead);
        stranger.sendTo(ack, QHostAddress::LocalHost, rig.d->socket.localPort());
        // Waits until the link's socket has signalled the datagram, since the checks below would
        // prove nothing if it had not arrived. The second condition covers a signal raised before
        // the wait began.
        QVERIFY(read.wait(2000) || !read.isEmpty());
    }
    QCOMPARE(errorsWithout(errors), QStringList());
    QCOMPARE(canceled.count(), 0);
    QCOMPARE(rig.link->getState(), PrintLink::FileDowloading);
    QCOMPARE(rig.d->preCmd, QString("0x8"));
    QCOMPARE(rig.storage.count(9), 0);

    QSignalSpy finished(rig.link.get(), &PrintLink::response_sendFileFinished);
    // The override goes before the held answer is released. The upload then completes, which shows
    // that it was still waiting for the printer's own answer.
    rig.storage.override = nullptr;
    rig.storage.release(8);
    QTRY_COMPARE(finished.count(), 1);
}

// An invalid QVariant means the key is not written. The two sizes stand or fall together: a stored
// group size of 16 beside a package size of -5 gives 8 and 503, not 16 and 503.
void TestPrintLinkUpload::storedSizes_data()
{
    QTest::addColumn<QVariant>("groupSize");
    QTest::addColumn<QVariant>("packageSize");
    QTest::addColumn<int>("usedGroup");
    QTest::addColumn<int>("usedPackage");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << 8 << 503;
    QTest::newRow("stored sizes") << QVariant(16) << QVariant(900) << 16 << 900;
    QTest::newRow("zero group size") << QVariant(0) << QVariant(900) << 8 << 503;
    QTest::newRow("negative package size") << QVariant(16) << QVariant(-5) << 8 << 503;
    QTest::newRow("package size that is no number") << QVariant(16) << QVariant("big") << 8 << 503;
}

void TestPrintLinkUpload::storedSizes()
{
    QFETCH(QVariant, groupSize);
    QFETCH(QVariant, packageSize);
    QFETCH(int, usedGroup);
    QFETCH(int, usedPackage);
    {
        // Scoped so that the values are written out before the link is constructed, which is when
        // it reads them.
        QSettings settings;
        settings.beginGroup("OrlinNetFileDownloader");
        if (groupSize.isValid())
            settings.setValue("groupSize", groupSize);
        if (packageSize.isValid())
            settings.setValue("packageSize", packageSize);
    }
    PrintLink link;
    QCOMPARE(link.groupSize(), usedGroup);
    QCOMPARE(link.packageSize(), usedPackage);
}

void TestPrintLinkUpload::destroyMidUploadSendsNoStop()
{
    Rig rig;
    bringUp(rig.printer, *rig.link);
    if (QTest::currentTestFailed())
        return;
    const QString local = writeFile("destroy.olk", randomBytes(9000, 6));
    // Stops the upload after the first group's packages, so the link is destroyed while it waits
    // for an answer.
    rig.storage.override = [](const UploadPacket &packet) {
        return packet.command == 11 ? QByteArray("hold") : QByteArray();
    };
    rig.link->sendFileToSd(local, "/destroy.olk");
    QTRY_COMPARE(rig.storage.count(11), 1);
    // Only the link goes. The printer and its storage stay alive in the rig, so a stop packet sent
    // during destruction would still be counted.
    rig.link.reset();
    QTest::qWait(50);
    QCOMPARE(rig.storage.count(12), 0);
}

// Provides a main() with an event loop but no GUI, so no display is needed. The moc include has to
// follow because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestPrintLinkUpload)
#include "tst_printlinkupload.moc"
