/*
 * Uploads a local file to the printer as a dialogue in which each acknowledgement triggers the
 * next packet. The file is announced first; then each group is announced, sent as a burst of
 * packages and closed with a group end, and the printer either accepts it or lists packages to
 * send again. After the last group a finished-file packet ends the exchange. The state and
 * stopRequested decide whether an acknowledgement is still acted on, while groupIndex and
 * resendListed decide what goes out next. The group and package sizes are kept in the settings
 * between instances.
 */
#include "filedownloader_p.h"
#include "printlink_p.h"

#include <QDataStream>
#include <QEvent>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

constexpr int kPacketTimeoutMs = 1000;
const char *const kSettingsGroup = "OrlinNetFileDownloader";
const char *const kGroupSizeKey = "groupSize";
const char *const kPackageSizeKey = "packageSize";
constexpr int kDefaultGroupSize = 8;
constexpr int kDefaultPackageSize = 503;

// The printer reads a byte string as an unsigned 32-bit length and the bytes; an empty one is
// a bare zero length (never QDataStream's 0xFFFFFFFF for a null array).
void writeByteString(QDataStream &out, const QByteArray &bytes)
{
    out << quint32(bytes.size());
    // Raw writing adds no second length: "ab" goes out as 00 00 00 02 61 62.
    out.writeRawData(bytes.constData(), bytes.size());
}

// Runs write at once on a big-endian stream and returns the bytes, so the lambdas passed in may
// capture locals by reference.
QByteArray payload(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    write(out);
    return bytes;
}

} // namespace

bool FileDownloader::sizesValid(int packageSize, int groupSize)
{
    // The lower bounds matter because packagesFor and groupsFor divide by these sizes.
    return packageSize >= 1 && packageSize <= kMaxPackageSize && groupSize >= 1 && groupSize <= kMaxGroupSize;
}

FileDownloader::FileDownloader(PrintLinkPrivate *link)
    : owner(link)
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    // A value that is not a number converts to 0, which sizesValid rejects. The two sizes are
    // taken together or not at all; otherwise the member defaults stay.
    const int storedGroup = settings.value(kGroupSizeKey, kDefaultGroupSize).toInt();
    const int storedPackage = settings.value(kPackageSizeKey, kDefaultPackageSize).toInt();
    // A damaged settings store must not bring sizes that divide by zero.
    if (sizesValid(storedPackage, storedGroup)) {
        groupSize = storedGroup;
        packageSize = storedPackage;
    }
}

FileDownloader::~FileDownloader()
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    // These are the sizes in force, including any taken over from the printer in ackPrepareFile,
    // so the next instance starts with them.
    settings.setValue(kGroupSizeKey, groupSize);
    settings.setValue(kPackageSizeKey, packageSize);
}

bool FileDownloader::event(QEvent *event)
{
    if (event->type() == QEvent::ThreadChange)
        qCDebug(lcPrintLink) << "FileDownloader ThreadChange: " << QThread::currentThreadId();
    return QObject::event(event);
}

int FileDownloader::packagesFor(qint64 size, int packageSize)
{
    // Rounds up: 1000 bytes in packages of 503 give 1502 / 503 = 2, and an empty file gives 0.
    return int((size + packageSize - 1) / packageSize);
}

int FileDownloader::groupsFor(int packages, int groupSize)
{
    // The sum is widened to 64 bits so that a large package count cannot overflow it. 20 packages
    // in groups of 8 give 27 / 8 = 3 groups.
    return int((qint64(packages) + groupSize - 1) / groupSize);
}

qint64 FileDownloader::firstPackage(int group) const
{
    return qint64(groupSize) * group;
}

qint64 FileDownloader::lastPackage(int group) const
{
    // With 20 packages in groups of 8, group 2 starts at 16 and is cut from 23 to 19. For an empty
    // file the last package of group 0 is -1, so the sending loop runs zero times.
    return std::min(firstPackage(group) + groupSize - 1, qint64(packageCount) - 1);
}

qint64 FileDownloader::localFileSize() const
{
    // The file may already be closed when the size is needed, and then it is looked up by path.
    return file.isOpen() ? file.size() : QFileInfo(localFilePath).size();
}

void FileDownloader::endUpload()
{
    // An answer already queued for this upload must not bring it back.
    stopRequested = true;
    // Both marks are needed: ackFinishedGroup looks only at the state, while ackPrepareFile
    // accepts Ready and is held back by stopRequested.
    state = Ready;
    file.close();
}

void FileDownloader::failBeforeStart(const QString &message)
{
    file.close();
    emit owner->owner->response_error(message);
    // The link is moved to Ready before the cancel signal is emitted, so directly connected
    // handlers run after the change.
    owner->enterState(PrintLink::Ready);
    emit owner->owner->response_sendFileCanceled(localFilePath, targetFilePath);
}

void FileDownloader::sendPrepareFile()
{
    // Clears the mark left by endUpload; with it still set, ackPrepareFile would ignore the
    // printer's answer.
    stopRequested = false;
    if (file.isOpen())
        file.close();
    file.setFileName(localFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPrintLink) << "打开文件失败" << localFilePath;
        failBeforeStart(PrintLinkPrivate::tr("打开文件失败: %1").arg(localFilePath));
        return;
    }
    const qint64 size = file.size();
    // The prepare-file packet carries the size in 32 signed bits.
    if (size > std::numeric_limits<qint32>::max()) {
        failBeforeStart(PrintLinkPrivate::tr("文件不能大于2GB,不能发送: %1").arg(localFilePath));
        return;
    }
    // The size is at most 2^31 - 1 here, so the package count fits an int even with one-byte
    // packages.
    packageCount = packagesFor(size, packageSize);
    groupCount = groupsFor(packageCount, groupSize);
    groupIndex = 0;
    emit owner->owner->fileDownloadRangeChanged(0, groupCount);

    // sendFinishedFile encodes the target name the same way, so both packets carry the same bytes
    // for it.
    const QByteArray target = targetFilePath.toLocal8Bit();
    owner->sendBinaryPacket(PrintLinkPrivate::kPrepareFile, payload([&](QDataStream &out) {
                                out << qint32(groupSize) << qint32(packageSize) << qint32(size);
                                writeByteString(out, target);
                            }),
                            true, kPacketTimeoutMs);
}

void FileDownloader::sendPrepareGroup()
{
    // Both ends are inclusive package numbers counted over the whole file, not within the group.
    const qint32 first = qint32(firstPackage(groupIndex));
    const qint32 last = qint32(lastPackage(groupIndex));
    owner->sendBinaryPacket(PrintLinkPrivate::kPrepareGroup, payload([&](QDataStream &out) {
                                out << qint32(groupIndex) << first << last;
                            }),
                            true, kPacketTimeoutMs);
}

void FileDownloader::sendGroupPackageData(int indexStart, int indexEnd)
{
    // One seek is enough because the packages of a group lie next to each other and each read
    // moves the position on.
    file.seek(qint64(indexStart) * packageSize);
    for (int index = indexStart; index <= indexEnd; ++index) {
        // Checked before each package, so a stop during the burst also keeps the group end from
        // being sent.
        if (stopRequested)
            return;
        sendPackageData(index, file.read(packageSize));
    }
    sendFinishedGroup();
}

void FileDownloader::sendGroupPackageData(QList<int> indices)
{
    for (int index : qAsConst(indices)) {
        if (stopRequested)
            return;
        // Listed packages need not be adjacent, so each one is located by its own offset: package
        // 5 of 503 bytes starts at byte 2515.
        if (!file.seek(qint64(index) * packageSize)) {
            state = Ready;
            return;
        }
        sendPackageData(index, file.read(packageSize));
    }
    sendFinishedGroup();
}

void FileDownloader::sendPackageData(int index, QByteArray fileData)
{
    // A read at or past the end of the file returns no bytes, and no packet is sent for it.
    if (fileData.isEmpty())
        return;
    owner->sendBinaryPacket(PrintLinkPrivate::kPackageData, payload([&](QDataStream &out) {
                                out << qint32(index);
                                // The data carries no length of its own; it is whatever follows
                                // the four-byte index, and the last package may be shorter.
                                out.writeRawData(fileData.constData(), fileData.size());
                            }),
                            false, kPacketTimeoutMs);
}

void FileDownloader::sendFinishedGroup()
{
    owner->sendBinaryPacket(PrintLinkPrivate::kGroupEnd,
                            payload([&](QDataStream &out) { out << qint32(groupIndex); }), true, kPacketTimeoutMs);
    // Progress is reported when the group has been sent, before the printer confirms it, so a
    // resend reports the same index again.
    emit owner->owner->fileDownloadProgressChanged(groupIndex);
}

void FileDownloader::sendStopSend(bool keepTempFileForRestart)
{
    file.close();
    emit owner->owner->fileDownloadProgressChanged(0);
    // The stop goes out even while another packet still awaits its answer.
    owner->expectAck = false;
    // The flag takes one byte in the stream. The state is left alone here and becomes Ready in
    // ackCancelFile.
    owner->sendBinaryPacket(PrintLinkPrivate::kStop,
                            payload([&](QDataStream &out) { out << keepTempFileForRestart; }), true,
                            kPacketTimeoutMs);
}

void FileDownloader::sendFinishedFile()
{
    file.close();
    const QByteArray target = targetFilePath.toLocal8Bit();
    const qint64 size = QFileInfo(localFilePath).size();
    owner->sendBinaryPacket(PrintLinkPrivate::kFileFinished, payload([&](QDataStream &out) {
                                writeByteString(out, target);
                                // The size takes 64 bits here, unlike the 32 bits in the
                                // prepare-file packet.
                                out << qint64(size) << qint32(packageCount);
                            }),
                            true, kPacketTimeoutMs);
}

void FileDownloader::ackPrepareFile(bool Continuingly, int newGroupSize, int newPackageSize, int group,
                                    QList<qint32> indices)
{
    // A repeated answer finds the state Running and is dropped, so it cannot restart the groups.
    if (state != Ready || stopRequested)
        return;
    state = Running;
    if (Continuingly) {
        // The printer's sizes stay in force for later uploads too.
        groupSize = newGroupSize;
        packageSize = newPackageSize;
        // The counts depend on the sizes and must be worked out again, packages before groups.
        // 10060 bytes make 20 packages of 503 but only 10 of 1006. Both new sizes must be at least
        // 1.
        packageCount = packagesFor(localFileSize(), packageSize);
        groupCount = groupsFor(packageCount, groupSize);
        groupIndex = group;
        packageIndices = indices;
        // Makes the next ackPrepareGroup send only the listed packages; an empty list leads
        // straight to the group end.
        resendListed = true;
    } else {
        resendListed = false;
        groupIndex = 0;
    }
    sendPrepareGroup();
}

void FileDownloader::ackPrepareGroup()
{
    // An answer that arrives after the upload ended (finished, cancelled, failed) sends nothing.
    if (state != Running)
        return;
    if (resendListed)
        sendGroupPackageData(packageIndices);
    else
        sendGroupPackageData(int(firstPackage(groupIndex)), int(lastPackage(groupIndex)));
}

void FileDownloader::ackFinishedGroup(bool finished, int group, QList<qint32> indices)
{
    if (state != Running)
        return;
    if (finished) {
        // Cleared so that the next group goes out whole. After the last group the state stays
        // Running until ackFinishedFile.
        resendListed = false;
        ++groupIndex;
        if (groupIndex >= groupCount)
            sendFinishedFile();
        else
            sendPrepareGroup();
    } else {
        // The printer names the group to repeat, which is announced again before its listed
        // packages are sent.
        groupIndex = group;
        packageIndices = indices;
        resendListed = true;
        sendPrepareGroup();
    }
}

void FileDownloader::ackCancelFile()
{
    state = Ready;
}

void FileDownloader::ackFinishedFile()
{
    // Ready again, so the answer to the next prepare-file packet is accepted.
    state = Ready;
}
