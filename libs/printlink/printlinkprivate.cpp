/*
 * Carries out the client's side of the printer's UDP protocol. A typical operation checks the
 * state, marks the client Busy, sends one datagram and lets the retry timer repeat it until a
 * reply arrives or the attempts run out. Replies are told apart by their first byte: text replies
 * change the state and emit the owner's signals, while binary acknowledgements drive the uploader
 * through queued signals. Both directions share preCmd, which is set on sending and must be
 * cleared by a reply or by giving up before the next command can go out.
 */
#include "printlink_p.h"

#include <QDataStream>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QtEndian>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPrintLink, "orl.printlink")

namespace {

constexpr int kCommandTimeoutMs = 1000;
// Homing and moving to a height get this longer period, so the printer has a minute to answer
// before the command is repeated; setting the zero point uses the ordinary second.
constexpr int kZMoveTimeoutMs = 60000;
// Five periods mean one first sending and four repeats. With a period of 1000 ms an unanswered
// command is given up after about 5 seconds.
constexpr int kRetryLoopCount = 5;
// Fields of a text reply: 0 the tag, 1 the word, 2 the count or the first value, 3 on the data.
constexpr int kWordField = 1;
// A reply announcing n data fields therefore needs at least n + 3 fields in all.
constexpr int kCountField = 2;
constexpr int kResultField = 3;
// The texts of a status report occupy fields 3 to 13.
constexpr int kStatusTextCount = 11;
constexpr int kParameterCount = 8;
// Acknowledgements: '#', the complemented command, four bytes not looked at, the answer code,
// then 32-bit values.
constexpr int kAckMinSize = 7;
// The offsets follow from the layout: '#' at 0, the command at 1, four bytes at 2 to 5, the code
// at 6 and the first value at 7.
constexpr int kAckCommandOffset = 1;
constexpr int kAckCodeOffset = 6;
constexpr int kAckValuesOffset = 7;
// Four values of 4 bytes precede the indices, so they begin at 7 + 16 = 23 and their count sits at
// 19.
constexpr int kResumeFixedSize = kAckValuesOffset + 4 * 4;
// Two values precede the indices here, so they begin at 7 + 8 = 15 and their count sits at 11.
constexpr int kMissingFixedSize = kAckValuesOffset + 2 * 4;
constexpr quint8 kAckPrepareFile = 0xF7;
constexpr quint8 kAckPrepareGroup = 0xF6;
constexpr quint8 kAckGroupEnd = 0xF4;
constexpr quint8 kAckStop = 0xF3;
constexpr quint8 kAckFileFinished = 0xF2;

// Reads `count` package indices after `offset`, at most as many as the datagram holds.
QList<qint32> readIndices(const QByteArray &datagram, int offset, qint32 count)
{
    // A datagram of 31 bytes read from offset 23 holds (31 - 23) / 4 = 2 indices. The lower bound
    // of 0 covers a datagram shorter than the offset, and std::clamp needs its upper limit not to
    // fall below the lower one. A negative count ends up as 0.
    const int available = std::max(0, (datagram.size() - offset) / 4);
    const int taken = std::clamp(count, 0, available);
    QDataStream in(datagram);
    in.setByteOrder(QDataStream::BigEndian);
    in.skipRawData(offset);
    QList<qint32> indices;
    indices.reserve(taken);
    for (int i = 0; i < taken; ++i) {
        qint32 index = 0;
        in >> index;
        indices << index;
    }
    return indices;
}

bool indicesWithin(const QList<qint32> &indices, qint64 first, qint64 last)
{
    // An empty list passes, so an answer that names no packages is judged by its other values
    // alone.
    return std::all_of(indices.begin(), indices.end(), [&](qint32 i) { return i >= first && i <= last; });
}

// Whether an acknowledgement is as long as the values it announces: a resume answer and a list
// of missing packages count the indices that follow them.
bool valuesComplete(const QByteArray &datagram, quint8 cmd, quint8 code)
{
    // Works out where the count stands for the two answers that carry one; other answers have no
    // announced length and are accepted as they are.
    qint64 fixedSize = 0;
    int countOffset = 0;
    if (cmd == kAckPrepareFile && code == 1) {
        fixedSize = kResumeFixedSize;
        countOffset = kResumeFixedSize - 4;
    } else if (cmd == kAckGroupEnd && code == 2) {
        fixedSize = kMissingFixedSize;
        countOffset = kMissingFixedSize - 4;
    } else {
        return true;
    }
    // Must come before the count is read, or the read could run past the end of a short datagram.
    if (datagram.size() < fixedSize)
        return false;
    // The length must match exactly: a resume answer with two indices is 23 + 4 * 2 = 31 bytes,
    // and 30 or 32 bytes are turned down. The product is taken in 64 bits so that a huge count
    // cannot overflow.
    const qint32 count = qFromBigEndian<qint32>(datagram.constData() + countOffset);
    return count >= 0 && datagram.size() == fixedSize + 4 * qint64(count);
}

// Words whose field 2 counts the data fields that follow it.
bool carriesCount(const QString &word)
{
    // For these words a field 2 that is not a number spoils the reply. For other words, field 2 is
    // not held to that rule.
    return word == QLatin1String("getfile") || word == QLatin1String("delfiles") || word == QLatin1String("getpara")
        || word == QLatin1String("updata");
}

} // namespace

PrintLinkPrivate::PrintLinkPrivate(PrintLink *link)
    : owner(link)
{
    retryTimer.setLoopCount(kRetryLoopCount);
    connect(&socket, &QUdpSocket::readyRead, this, &PrintLinkPrivate::readPendingDatagrams);
    // Direct, so that the messages arrive while the send that caused them is still running.
    connect(&socket, &QAbstractSocket::disconnected, this,
            [this] { emit owner->response_error(tr("disconnected")); }, Qt::DirectConnection);
    connect(&socket, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState s) { emit owner->response_error(tr("stateChanged：%1").arg(int(s))); },
            Qt::DirectConnection);
    connect(&socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { emit owner->response_error(tr("error:%1").arg(int(e))); },
            Qt::DirectConnection);
    connect(&retryTimer, &LoopTimer::finished, this, &PrintLinkPrivate::giveUp);
    connect(&retryTimer, &LoopTimer::loopFinished, this, &PrintLinkPrivate::retry);

    // The Ack signals below are queued and carry this list type, so Qt must know it by the name
    // used in their signatures in order to copy it.
    qRegisterMetaType<QList<qint32>>("QList<qint32>");
    downloader = new FileDownloader(this);
    // Queued: the next packet goes out on a later pass than the parsing of the answer.
    connect(this, &PrintLinkPrivate::AckPrepareFile, downloader, &FileDownloader::ackPrepareFile,
            Qt::QueuedConnection);
    connect(this, &PrintLinkPrivate::AckPrepareGroup, downloader, &FileDownloader::ackPrepareGroup,
            Qt::QueuedConnection);
    connect(this, &PrintLinkPrivate::AckFinishedGroup, downloader, &FileDownloader::ackFinishedGroup,
            Qt::QueuedConnection);
    connect(this, &PrintLinkPrivate::AckCancelFile, downloader, &FileDownloader::ackCancelFile,
            Qt::QueuedConnection);
    connect(this, &PrintLinkPrivate::AckFinishedFile, downloader, &FileDownloader::ackFinishedFile,
            Qt::QueuedConnection);
}

PrintLinkPrivate::~PrintLinkPrivate()
{
    // The uploader goes first: it saves its sizes and closes its file. No stop is sent.
    delete downloader;
    // Closing the socket on the way out is no event worth reporting to the client's users.
    disconnect(&socket, nullptr, this, nullptr);
}

void PrintLinkPrivate::enterState(PrintLink::PrintLinkState s)
{
    // Entering the current state again changes nothing and emits nothing, so repeated status
    // reports do not flood listeners with stateChanged.
    if (state == s)
        return;
    // Busy is just the wait for a reply and is no state to return to. Starting a print goes from
    // Ready through Busy to Building and leaves previousState at Ready.
    if (state != PrintLink::Busy)
        previousState = state;
    state = s;
    emit owner->stateChanged(s);
}

void PrintLinkPrivate::returnToPreviousState()
{
    if (state == previousState)
        return;
    // Read before previousState is overwritten below. Outside Busy the two states change places;
    // from Busy, previousState keeps its value.
    const PrintLink::PrintLinkState target = previousState;
    if (state != PrintLink::Busy)
        previousState = state;
    state = target;
    emit owner->stateChanged(state);
}

void PrintLinkPrivate::markBusy()
{
    // Callers pass allowedIn first, and none of them lists Busy, so Busy cannot be stored here as
    // the state to return to. A new operation must keep that order.
    previousState = state;
    state = PrintLink::Busy;
    emit owner->stateChanged(PrintLink::Busy);
}

bool PrintLinkPrivate::allowedIn(std::initializer_list<PrintLink::PrintLinkState> allowed,
                                 const QString &busyRefusal, const QString &otherRefusal)
{
    if (std::find(allowed.begin(), allowed.end(), state) != allowed.end())
        return true;
    // The client distinguishes waiting for a reply from being in an unsuitable state, because the
    // first passes by itself and the second needs another operation first.
    const QString &refusal = state == PrintLink::Busy ? busyRefusal : otherRefusal;
    if (!refusal.isEmpty())
        emit owner->response_error(refusal);
    return false;
}

bool PrintLinkPrivate::argumentsAcceptable(const QStringList &args)
{
    // The printer splits a command at every comma, so a comma inside an argument would turn
    // one file or name into several ("delfiles" of "a,b" would delete two files).
    for (const QString &arg : args) {
        // The first argument with a comma rejects the whole command, so nothing is sent in part.
        if (arg.contains(QLatin1Char(','))) {
            emit owner->response_error(tr("参数不能含有逗号,不能执行指令: %1").arg(arg));
            return false;
        }
    }
    return true;
}

void PrintLinkPrivate::netConnect(const QHostAddress &addr, quint16 port)
{
    // A refused connect keeps talking to the printer already bound.
    if (!allowedIn({PrintLink::OffLine}, tr("已绑定设备."), tr("已绑定设备.")))
        return;
    // The address and port must be in place before the handshake is sent: sendCommand writes to
    // them, and readPendingDatagrams drops datagrams from other senders.
    deviceAddress = addr;
    devicePort = port;
    markBusy();
    sendCommand(QStringLiteral("shake"), {}, kCommandTimeoutMs);
}

void PrintLinkPrivate::netDisConnect()
{
    // Disconnecting is possible from Ready alone, so a running print or upload must end first. The
    // same text serves both kinds of refusal.
    const QString refusal = tr("当前状态没有就绪,不能解绑设备.");
    if (!allowedIn({PrintLink::Ready}, refusal, refusal))
        return;
    markBusy();
    sendCommand(QStringLiteral("unconnect"), {}, kCommandTimeoutMs);
}

void PrintLinkPrivate::getFilesOnSd(const QString &dir)
{
    // Asking in a state other than Ready or Busy is refused silently, since the second text is
    // empty.
    if (!allowedIn({PrintLink::Ready}, tr("正忙,不能执行指令."), QString()) || !argumentsAcceptable({dir}))
        return;
    // Set when the listing is requested, not when it arrives; curSdDir changes later, with the
    // complete reply.
    curDirInitialised = true;
    requestedSdDir = dir;
    markBusy();
    sendCommand(QStringLiteral("getfile"), {dir}, kCommandTimeoutMs);
}

void PrintLinkPrivate::delFilesOnSd(const QStringList &paths)
{
    if (!allowedIn({PrintLink::Ready}, tr("正忙,不能执行指令."), QString()) || !argumentsAcceptable(paths))
        return;
    markBusy();
    // Each path becomes an argument of its own: "/a" and "/b" give "$Velmoria,delfiles,2,/a,/b".
    sendCommand(QStringLiteral("delfiles"), paths, kCommandTimeoutMs);
}

void PrintLinkPrivate::startBuild(const QString &file)
{
    if (!allowedIn({PrintLink::Ready}, tr("正忙,不能执行指令."), tr("当前状态没有就绪,不能打印."))
        || !argumentsAcceptable({file}))
        return;
    markBusy();
    // Remembered because resumeBuild has to name the file again. The figures of the preceding
    // print are cleared with it, so getBuildInfo does not show them for the new one.
    curBuildFileName = file;
    buildInfo = OrlinBuildInfo();
    sendCommand(QStringLiteral("goprint"), {file}, kCommandTimeoutMs);
}

void PrintLinkPrivate::pauseBuild()
{
    if (!allowedIn({PrintLink::Building}, tr("正忙,不能执行指令."), tr("当前没有打印,不能暂停.")))
        return;
    markBusy();
    sendCommand(QStringLiteral("gopause"), {}, kCommandTimeoutMs);
}

void PrintLinkPrivate::resumeBuild()
{
    if (!allowedIn({PrintLink::Paused}, tr("正忙,不能执行指令."), tr("当前没有暂停打印,不能恢复.")))
        return;
    markBusy();
    // Resuming uses the same word as starting; here it carries the remembered name. Because
    // markBusy recorded Paused, an error reply brings the client back to Paused and not to Ready.
    sendCommand(QStringLiteral("goprint"), {curBuildFileName}, kCommandTimeoutMs);
}

void PrintLinkPrivate::stopBuild()
{
    if (!allowedIn({PrintLink::Building, PrintLink::Paused}, tr("正忙,不能执行指令."),
                   tr("当前没有打印,不需要执行停止.")))
        return;
    markBusy();
    curBuildFileName.clear();
    sendCommand(QStringLiteral("gostop"), {}, kCommandTimeoutMs);
}

void PrintLinkPrivate::getBuildPara()
{
    if (!allowedIn({PrintLink::Building, PrintLink::Paused}, tr("正忙,不能执行指令."),
                   tr("当前没有打印,不设置打印参数.")))
        return;
    markBusy();
    // Sent without arguments, this asks for the values; the reply carries them in the order of
    // OrlinBuildControl.
    sendCommand(QStringLiteral("getpara"), {}, kCommandTimeoutMs);
}

void PrintLinkPrivate::setBuildPara(const OrlinBuildControl &control)
{
    if (!allowedIn({PrintLink::Building, PrintLink::Paused}, tr("正忙,不能执行指令."),
                   tr("当前没有打印,不设置打印参数.")))
        return;
    markBusy();
    // Held back until the printer answers ok, so that getBuildControl keeps returning the values
    // in force meanwhile.
    pendingBuildControl = control;
    // The printer reads the six times, heights and speeds with two significant digits.
    const auto real = [](float v) { return QString::number(double(v), 'g', 2); };
    // The order is that of OrlinBuildControl and must stay in step with the reading of "getpara"
    // replies. The two integers are sent in full, while a time such as 2.46 goes out as "2.5".
    sendCommand(QStringLiteral("setpara"),
                {QString::number(control.exposeBottomLayers), real(control.exposeBottomTime),
                 real(control.exposeNormalTime), real(control.exposeOffTime), real(control.risingHeight),
                 real(control.risingSpeed), real(control.retractSpeed), QString::number(control.uvPower)},
                kCommandTimeoutMs);
}

void PrintLinkPrivate::moveZ(PrintLink::MoveType type, float z)
{
    if (!allowedIn({PrintLink::Ready}, tr("正忙,不能执行指令."), tr("当前状态没有就绪,不能操作Z轴.")))
        return;
    markBusy();
    switch (type) {
    case PrintLink::Homing:
        sendCommand(QStringLiteral("setZ"), {QStringLiteral("home")}, kZMoveTimeoutMs);
        break;
    case PrintLink::SetZero:
        sendCommand(QStringLiteral("setZ"), {QStringLiteral("tozero")}, kCommandTimeoutMs);
        break;
    case PrintLink::MoveTo:
        sendCommand(QStringLiteral("setZ"), {QStringLiteral("%1").arg(double(z), 0, 'g', -1)}, kZMoveTimeoutMs);
        break;
    }
}

void PrintLinkPrivate::setOrlinName(const QString &name)
{
    if (!allowedIn({PrintLink::Ready}, tr("正忙,不能执行指令."), tr("当前状态没有就绪,不能设置设备名."))
        || !argumentsAcceptable({name}))
        return;
    markBusy();
    // deviceName keeps the old name until the reply confirms the new one.
    pendingName = name;
    sendCommand(QStringLiteral("setname"), {name}, kCommandTimeoutMs);
}

void PrintLinkPrivate::sendCmd(const QString &cmd, const QStringList &args)
{
    // The command word is checked along with the arguments, because a comma inside it would shift
    // the fields in the same way. This path neither checks nor changes the state; sendCommand
    // still refuses it while another command is pending.
    if (!argumentsAcceptable(QStringList(args) << cmd))
        return;
    sendCommand(cmd, args, kCommandTimeoutMs);
}

void PrintLinkPrivate::sendFileToSd(const QString &localFilePath, const QString &targetFilePath)
{
    if (!allowedIn({PrintLink::Ready}, tr("正忙,不能执行指令."), tr("当前状态没有就绪,不能发送文件.")))
        return;
    // The paths are stored before the upload starts, and later answers read them back from the
    // uploader to report which file finished or was cancelled.
    downloader->localFilePath = localFilePath;
    downloader->targetFilePath = targetFilePath;
    // An upload spans many packets, so it has a state of its own instead of Busy. cancelSendFile
    // is accepted in this state and the other operations are refused.
    enterState(PrintLink::FileDowloading);
    downloader->sendPrepareFile();
}

void PrintLinkPrivate::cancelSendFile(bool keepTempFileForRestart)
{
    if (!allowedIn({PrintLink::FileDowloading}, tr("正忙,不能执行指令."),
                   tr("当前没有发送文件,不能停止发送文件.")))
        return;
    // The client stays in FileDowloading for now: it becomes Ready when the printer acknowledges
    // the stop, or OffLine if the attempts run out.
    downloader->stopRequested = true;
    downloader->state = FileDownloader::Ready;
    downloader->sendStopSend(keepTempFileForRestart);
}

void PrintLinkPrivate::setInfoSize(int packageSize, int groupSize)
{
    // Sizes are fixed during an upload because the package and group numbers already exchanged
    // with the printer depend on them.
    if (state == PrintLink::FileDowloading || !FileDownloader::sizesValid(packageSize, groupSize)) {
        emit owner->response_error(state == PrintLink::FileDowloading ? tr("正在传输文件,不能设置数据包大小.")
                                                                      : tr("数据包大小无效."));
        // Sends the sizes still in force, so that a view showing the rejected numbers can go back
        // to them.
        emit owner->infoSizeChanged(downloader->packageSize, downloader->groupSize);
        return;
    }
    if (packageSize == downloader->packageSize && groupSize == downloader->groupSize)
        return;
    downloader->packageSize = packageSize;
    downloader->groupSize = groupSize;
    emit owner->infoSizeChanged(packageSize, groupSize);
}

void PrintLinkPrivate::sendBinaryPacket(quint8 command, const QByteArray &payload, bool expectsAnswer, int timeoutMs)
{
    // expectAck still describes the packet sent before this one. If that packet expected no
    // answer, this one may follow at once and takes over preCmd and the retry timer.
    if (expectAck && !preCmd.isEmpty()) {
        emit owner->waitForPreCmd(preCmd);
        return;
    }
    // parseAcknowledgement builds the same text from the complemented byte, so the two formats
    // must match. Command 8 gives "0x8", and the answer 0xF7 complements to 8 and gives "0x8"
    // again.
    preCmd = QStringLiteral("0x%1").arg(command, 0, 16);
    expectAck = expectsAnswer;
    cmdTimeout = timeoutMs;
    // The minimum of 1 keeps a large divisor from producing a period of zero: 1000 / 2000 is 0 in
    // integers. Starting again also drops an expiry still queued for the preceding packet.
    retryTimer.start(std::max(1, timeoutMs / timeoutDivisor));

    QByteArray packet;
    QDataStream out(&packet, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    // The header takes 6 bytes: '#', the command and the payload length as a big-endian 32-bit
    // number. A payload of 3 bytes makes a packet of 9.
    out << quint8('#') << command << quint32(payload.size());
    // Written raw because streaming a QByteArray would put a second length in front of the data.
    out.writeRawData(payload.constData(), payload.size());
    lastDatagram = packet;
    socket.writeDatagram(lastDatagram, deviceAddress, devicePort);
}

void PrintLinkPrivate::sendCommand(const QString &word, const QStringList &args, int timeoutMs)
{
    expectAck = true;
    // A text command waits for whatever is pending, even for a packet that expected no answer;
    // sendBinaryPacket is less strict there.
    if (!preCmd.isEmpty()) {
        emit owner->waitForPreCmd(preCmd);
        return;
    }
    preCmd = word;
    cmdTimeout = timeoutMs;
    retryTimer.start(std::max(1, timeoutMs / timeoutDivisor));

    QString text = QStringLiteral("$Velmoria,%1").arg(word);
    // Without arguments the count is left out as well, as in "$Velmoria,gopause". One argument
    // gives "$Velmoria,getfile,1,/".
    if (!args.isEmpty()) {
        text += QStringLiteral(",%1").arg(args.size());
        for (const QString &arg : args)
            text += QLatin1Char(',') + arg;
    }
    // Uses the system's 8-bit encoding, as the decoding of replies does, so names with non-ASCII
    // characters depend on both ends agreeing on it.
    lastDatagram = text.toLocal8Bit();
    // A lost datagram is the retry timer's business, so the result is not looked at.
    socket.writeDatagram(lastDatagram, deviceAddress, devicePort);
}

void PrintLinkPrivate::retry(int loopIndex)
{
    // Each repeat is announced through response_error, so that signal does not by itself mean that
    // the command has failed.
    emit owner->response_error(tr("第%1次重发 %2").arg(loopIndex).arg(preCmd));
    socket.writeDatagram(lastDatagram, deviceAddress, devicePort);
}

void PrintLinkPrivate::giveUp()
{
    // A printer that answers none of the attempts counts as gone. After this, the operations that
    // check the state are refused until netConnect succeeds.
    enterState(PrintLink::OffLine);
    emit owner->hasTimeout(preCmd, cmdTimeout);
    // Cleared after hasTimeout because the signal names the command. Without this the next command
    // would be refused as still waiting.
    preCmd.clear();
    if (downloader->state == FileDownloader::Running)
        downloader->state = FileDownloader::Ready;
}

void PrintLinkPrivate::readPendingDatagrams()
{
    // Reads until the queue is empty, because the socket does not signal again for datagrams left
    // unread.
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        if (!datagram.isValid())
            break;
        // Only the printer may drive the client; anyone else on the network is ignored.
        if (deviceAddress.isNull()
            || !datagram.senderAddress().isEqual(deviceAddress, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        parseDatagram(datagram.data());
    }
}

void PrintLinkPrivate::parseDatagram(const QByteArray &datagram)
{
    if (datagram.isEmpty())
        return;
    // The first byte selects the format. A binary answer needs at least 7 bytes, which lets
    // parseAcknowledgement read offsets 1 and 6 without further checks; anything else is dropped.
    if (datagram.startsWith('$'))
        parseTextReply(datagram);
    else if (datagram.startsWith('#') && datagram.size() >= kAckMinSize)
        parseAcknowledgement(datagram);
}

void PrintLinkPrivate::parseAcknowledgement(const QByteArray &datagram)
{
    const quint8 cmd = quint8(datagram.at(kAckCommandOffset));
    const quint8 code = quint8(datagram.at(kAckCodeOffset));
    // Only the answer to the packet waited for is acted on. A late duplicate, an answer to a step
    // the upload has passed or never reached, and a datagram cut short or padded are dropped as if
    // lost: the retry timer keeps running and the resent packet brings the answer.
    if (preCmd.isEmpty() || preCmd != QStringLiteral("0x%1").arg(quint8(~cmd), 0, 16)) {
        qCDebug(lcPrintLink) << "dropped an acknowledgement that answers nothing awaited:" << datagram.toHex();
        return;
    }
    if (!valuesComplete(datagram, cmd, code)) {
        qCWarning(lcPrintLink) << "dropped an acknowledgement whose length does not fit its values:"
                               << datagram.toHex();
        return;
    }
    // The wait ends before the answer is acted on, because the uploader's next packet would be
    // refused while preCmd is set.
    retryTimer.stop();
    preCmd.clear();
    QDataStream in(datagram);
    in.setByteOrder(QDataStream::BigEndian);
    in.skipRawData(kAckValuesOffset);

    switch (cmd) {
    case kAckPrepareFile:
        if (code == 1) {
            qint32 newGroupSize = 0, newPackageSize = 0, group = 0, count = 0;
            in >> newGroupSize >> newPackageSize >> group >> count;
            // Reads through a stream of its own, starting at byte 23, right after the four values
            // taken above.
            const QList<qint32> indices = readIndices(datagram, kResumeFixedSize, count);
            // The printer's sizes become the ones in force (and are saved), so they are checked
            // against the local file before anything is computed from them.
            bool valid = FileDownloader::sizesValid(newPackageSize, newGroupSize);
            if (valid) {
                const int packages = FileDownloader::packagesFor(downloader->localFileSize(), newPackageSize);
                // Package numbers run through the whole file. With 10 packages a group and 25 in
                // all, group 2 starts at 20 and ends at min(29, 24) = 24, since the last group may
                // be short. The 64-bit product cannot overflow whatever group number arrives.
                const qint64 first = qint64(newGroupSize) * group;
                const qint64 last = std::min(first + newGroupSize - 1, qint64(packages) - 1);
                valid = group >= 0 && group < FileDownloader::groupsFor(packages, newGroupSize)
                    && indicesWithin(indices, first, last);
            }
            if (!valid) {
                // Returns without emitting AckPrepareFile, so the uploader does not take over the
                // rejected sizes.
                rejectAcknowledgement(cmd);
                return;
            }
            emit AckPrepareFile(true, newGroupSize, newPackageSize, group, indices);
        } else if (code == 2) {
            // The printer has nothing to continue from: the whole file is to be sent with the
            // local sizes, and -1 fills the places of the values it did not send.
            emit AckPrepareFile(false, -1, -1, -1, {});
        } else {
            AckError(char(cmd), char(code));
            cancelUploadAfterError();
        }
        break;
    case kAckPrepareGroup:
        if (code == 1) {
            emit AckPrepareGroup();
        } else {
            AckError(char(cmd), char(code));
            cancelUploadAfterError();
        }
        break;
    case kAckGroupEnd:
        if (code == 1) {
            emit AckFinishedGroup(true, -1, {});
        } else if (code == 2) {
            qint32 group = 0, count = 0;
            in >> group >> count;
            // The printer lists the packages of the group that it lacks, and the uploader receives
            // them with the group number.
            const QList<qint32> indices = readIndices(datagram, kMissingFixedSize, count);
            // The group is checked first, so firstPackage and lastPackage are asked about existing
            // groups alone. Every missing index must then lie within that same group.
            if (group < 0 || group >= downloader->groupCount
                || !indicesWithin(indices, downloader->firstPackage(group), downloader->lastPackage(group))) {
                rejectAcknowledgement(cmd);
                return;
            }
            emit AckFinishedGroup(false, group, indices);
        } else if (code == 3) {
            enterState(PrintLink::Ready);
            AckError(char(cmd), char(code));
            cancelUploadAfterError();
        } else {
            // The printer has left the transfer; the uploader must be free for the next one.
            AckError(char(cmd), char(code));
            downloader->endUpload();
        }
        break;
    case kAckStop:
        if (code == 1) {
            // Ready comes before the signals, so a slot called directly may already start another
            // operation. AckCancelFile is queued and reaches the uploader on a later pass.
            enterState(PrintLink::Ready);
            emit AckCancelFile();
            emit owner->response_sendFileCanceled(downloader->localFilePath, downloader->targetFilePath);
        } else {
            AckError(char(cmd), char(code));
        }
        break;
    case kAckFileFinished:
        if (code == 1) {
            enterState(PrintLink::Ready);
            emit AckFinishedFile();
            // The list holds bare names, so the directory is cut off: "/dir/part.bin" is added as
            // "part.bin".
            const QString name = QFileInfo(downloader->targetFilePath).fileName();
            // Overwriting a file already listed must not show it twice. Adding the name here keeps
            // the list current without asking the printer for it again.
            if (!fileNames.contains(name))
                fileNames << name;
            emit owner->response_getFile(fileNames);
            emit owner->response_sendFileFinished(downloader->localFilePath, downloader->targetFilePath);
        } else {
            AckError(char(cmd), char(code));
            cancelUploadAfterError();
        }
        break;
    default:
        AckError(char(cmd), char(code));
        break;
    }
}

void PrintLinkPrivate::AckError(char cmd, char ack)
{
    // Both texts start out empty because toString leaves them untouched for a command or code it
    // does not know.
    QString strCmd;
    QString strAck;
    toString(cmd, ack, strCmd, strAck);
    reportAckError(strCmd, strAck);
}

void PrintLinkPrivate::reportAckError(const QString &cmdName, const QString &ackName)
{
    // The client is Ready before the message goes out, so a slot that reacts to the error finds it
    // free for a new command.
    enterState(PrintLink::Ready);
    emit owner->response_error(tr("遇到错误, 指令:%1, 反馈:%2").arg(cmdName, ackName));
}

void PrintLinkPrivate::rejectAcknowledgement(quint8 cmd)
{
    // Sizes or indices the printer cannot mean: the upload ends rather than computing with them.
    QString strCmd;
    QString noCodeName;
    // Code 0 has no text in the table, so this call supplies the command's name alone; the reason
    // is given separately below.
    toString(char(cmd), 0, strCmd, noCodeName);
    reportAckError(strCmd, tr("数据无效"));
    cancelUploadAfterError();
}

void PrintLinkPrivate::cancelUploadAfterError()
{
    // The uploader stops first, then the cancellation is announced. The paths are read after
    // endUpload, which therefore has to leave them in place.
    downloader->endUpload();
    emit owner->response_sendFileCanceled(downloader->localFilePath, downloader->targetFilePath);
}

void PrintLinkPrivate::parseTextReply(const QByteArray &datagram)
{
    // Trimming removes a line ending that would otherwise stick to the last field and spoil
    // comparisons such as the one with "ok".
    const QStringList fields = QString::fromLocal8Bit(datagram).trimmed().split(QLatin1Char(','));
    if (fields.size() <= kWordField)
        return;
    // Lower case makes the match independent of the printer's spelling: the command goes out as
    // "setZ" and its reply is matched as "setz".
    const QString word = fields.at(kWordField).trimmed().toLower();

    int n = 0;
    if (fields.size() > kCountField) {
        bool ok = true;
        // When field 2 is no number, n becomes 0. That is harmless for words without a count,
        // whose branches do not use n. With n = 2 a complete reply has at least 5 fields.
        n = fields.at(kCountField).toInt(&ok);
        // A count that is no number, or a negative one, makes the reply meaningless: it is
        // dropped like a reply without a word, and the pending command keeps waiting.
        if (carriesCount(word) && (!ok || n < 0))
            return;
    }
    // Counted in 64 bits so that a huge count cannot wrap around into a "complete" reply.
    const bool complete = fields.size() >= qint64(n) + 3;

    retryTimer.stop();
    preCmd.clear();

    // Compared in lower case, so "OK" counts as "ok". A reply without field 3 gives an empty
    // result, which is neither ok nor err.
    const QString result = fields.size() > kResultField ? fields.at(kResultField).toLower() : QString();
    const bool ok = result == QLatin1String("ok");
    const bool err = result == QLatin1String("err");

    if (word == QLatin1String("shake")) {
        // The name in field 3 completes the handshake. A reply without it takes the client back to
        // OffLine, the state netConnect started from.
        if (fields.size() > kResultField) {
            deviceName = fields.at(kResultField);
            enterState(PrintLink::Ready);
            emit owner->netConnected(true, deviceName);
        } else {
            returnToPreviousState();
        }
    } else if (word == QLatin1String("unconnect")) {
        if (ok) {
            enterState(PrintLink::OffLine);
            emit owner->netDisconnected(true);
        } else if (err) {
            returnToPreviousState();
            emit owner->netDisconnected(false);
        }
    } else if (word == QLatin1String("heart")) {
        enterState(PrintLink::Ready);
    } else if (word == QLatin1String("goprint")) {
        // The same answers serve starting and resuming. Both error replies restore the state the
        // command was sent from: Ready after startBuild, Paused after resumeBuild.
        if (result == QLatin1String("printed")) {
            enterState(PrintLink::Building);
            emit owner->response_goPrint(PrintLink::Succeed);
        } else if (result == QLatin1String("fileerr")) {
            returnToPreviousState();
            emit owner->response_goPrint(PrintLink::Err_FileNotFound);
        } else if (result == QLatin1String("printingerr")) {
            returnToPreviousState();
            emit owner->response_goPrint(PrintLink::Err_Building);
        }
    } else if (word == QLatin1String("gopause")) {
        if (ok) {
            enterState(PrintLink::Paused);
            emit owner->response_goPause(true);
        } else if (err) {
            returnToPreviousState();
            emit owner->response_goPause(false);
        }
    } else if (word == QLatin1String("gostop")) {
        if (ok) {
            enterState(PrintLink::Ready);
            // A progress of -1 tells listeners that no print is running; the status report uses it
            // the same way.
            emit owner->buildProgressChanged(-1);
            emit owner->response_goStop(true);
        } else if (err) {
            returnToPreviousState();
            emit owner->response_goStop(false);
        }
    } else if (word == QLatin1String("getfile")) {
        // The directory and the list change together, and not before the reply is complete. For n
        // = 3, field 3 is skipped and the names are fields 4 and 5. The test for n > 1 is needed
        // because n = 0 would ask mid for -1 fields, which means all the rest.
        if (complete) {
            curSdDir = requestedSdDir;
            // Field 3, the first data field, is not a file name.
            fileNames = n > 1 ? fields.mid(kResultField + 1, n - 1) : QStringList();
            enterState(PrintLink::Ready);
            emit owner->response_getFile(fileNames);
        } else {
            requestedSdDir.clear();
            returnToPreviousState();
        }
    } else if (word == QLatin1String("delfiles")) {
        if (complete) {
            // Taken from the reply and not from the request, so listeners learn what the printer
            // says it deleted.
            const QStringList deleted = fields.mid(kResultField, n);
            enterState(PrintLink::Ready);
            emit owner->response_delFile(deleted);
        } else {
            returnToPreviousState();
        }
    } else if (word == QLatin1String("setname")) {
        if (ok) {
            returnToPreviousState();
            deviceName = pendingName;
        } else if (err) {
            returnToPreviousState();
        }
        // Emitted after deviceName has been updated, so it carries the new name on success and the
        // old one on refusal.
        emit owner->response_setName(ok, deviceName);
    } else if (word == QLatin1String("setz")) {
        if (ok) {
            enterState(PrintLink::Ready);
            emit owner->response_setZ(true);
        } else if (err) {
            returnToPreviousState();
            emit owner->response_setZ(false);
        }
    } else if (word == QLatin1String("getpara")) {
        // The eight values are fields 3 to 10, so a count of at least 8 together with a complete
        // reply makes each index read below exist. Further fields are ignored.
        if (fields.size() > kCountField && n >= kParameterCount && complete) {
            OrlinBuildControl control;
            control.exposeBottomLayers = fields.at(3).toInt();
            control.exposeBottomTime = fields.at(4).toFloat();
            control.exposeNormalTime = fields.at(5).toFloat();
            control.exposeOffTime = fields.at(6).toFloat();
            control.risingHeight = fields.at(7).toFloat();
            control.risingSpeed = fields.at(8).toFloat();
            control.retractSpeed = fields.at(9).toFloat();
            control.uvPower = fields.at(10).toInt();
            // Assigned in one piece before the state changes, so a slot on stateChanged already
            // reads the new values.
            buildControl = control;
            returnToPreviousState();
            emit owner->buildControlUpdated();
        }
    } else if (word == QLatin1String("setpara")) {
        if (ok) {
            returnToPreviousState();
            buildControl = pendingBuildControl;
        } else if (err) {
            returnToPreviousState();
        }
        // Goes out after a refusal too, with buildControl unchanged, which lets a view that shows
        // the edited values return to those in force.
        emit owner->buildControlUpdated();
    } else if (word == QLatin1String("updata")) {
        if (fields.size() <= kCountField)
            return;
        if (n < kStatusTextCount || !complete) {
            returnToPreviousState();
            return;
        }
        // At least 11 announced texts in a complete reply mean 14 fields or more, so the highest
        // index read there, 13, exists.
        handleStatusReport(fields);
    }
}

void PrintLinkPrivate::handleStatusReport(const QStringList &fields)
{
    // The report lists the texts in another order than the record keeps them.
    buildInfo.state = fields.at(3);
    buildInfo.fileName = fields.at(4);
    buildInfo.totalLayers = fields.at(5);
    buildInfo.progress = fields.at(6);
    buildInfo.layer = fields.at(7);
    buildInfo.time = fields.at(8);
    buildInfo.totalTime = fields.at(9);
    buildInfo.resinUsed = fields.at(10);
    buildInfo.resinType = fields.at(11);
    buildInfo.cost = fields.at(12);
    buildInfo.thickness = fields.at(13);
    // Text that is no number gives 0.
    const int progress = buildInfo.progress.toInt();
    // Comes before the state changes below, so a slot on this signal that asks for the state still
    // gets the old one.
    emit owner->buildInfoUpdated();

    if (buildInfo.state == QLatin1String("print")) {
        // The report sets the state without any command from this side, so a print that was not
        // started through this client also shows up as Building.
        enterState(PrintLink::Building);
        emit owner->buildProgressChanged(progress);
    } else if (buildInfo.state == QLatin1String("stop") || buildInfo.state == QLatin1String("finish")) {
        enterState(PrintLink::Ready);
        emit owner->buildProgressChanged(-1);
    } else if (buildInfo.state == QLatin1String("pause")) {
        enterState(PrintLink::Paused);
        emit owner->buildProgressChanged(progress);
    } else {
        // An unknown state text leaves the client's state alone and passes on the progress.
        emit owner->buildProgressChanged(progress);
    }
}

void PrintLinkPrivate::toString(char cmd, char ack, QString &strCmd, QString &strAck)
{
    // char may be signed, so both bytes are made unsigned first; otherwise 0xF7 would be negative
    // and match no case.
    const int code = int(quint8(ack));
    switch (quint8(cmd)) {
    case 0xFE:
        strCmd = tr("创建连接");
        break;
    case 0xFD:
        strCmd = tr("断开连接");
        break;
    case 0xFC:
        strCmd = tr("状态查询");
        break;
    case 0xFB:
        strCmd = tr("开始/恢复打印");
        switch (code) {
        case 1: strAck = tr("成功，启动打印"); break;
        case 2: strAck = tr("成功，恢复打印"); break;
        case 3: strAck = tr("失败，文件不存在"); break;
        case 4: strAck = tr("失败，恢复打印失败"); break;
        case 5: strAck = tr("失败，其它错误"); break;
        }
        break;
    case 0xFA:
        strCmd = tr("暂停打印");
        switch (code) {
        case 1: strAck = tr("成功，暂停打印"); break;
        case 2: strAck = tr("失败，当前未打印"); break;
        case 3: strAck = tr("失败，其它错误"); break;
        }
        break;
    case 0xF9:
        strCmd = tr("停止打印");
        switch (code) {
        case 1: strAck = tr("成功，停止打印"); break;
        case 2: strAck = tr("失败，当前未打印"); break;
        case 3: strAck = tr("失败，其它错误"); break;
        }
        break;
    case 0xF8:
        strCmd = tr("查询文件夹");
        break;
    case 0xF7:
        strCmd = tr("发送文件准备");
        // Codes 1 and 2 are the successes parseAcknowledgement handles itself, so the error path
        // looks up the others: code 3 names a full SD card.
        switch (code) {
        case 1: strAck = tr("成功，支持断点续传"); break;
        case 2: strAck = tr("成功，传输整个文件"); break;
        case 3: strAck = tr("失败，SD卡容量不足"); break;
        case 4: strAck = tr("失败，其他错误"); break;
        }
        break;
    case 0xF6:
        strCmd = tr("发送数据包组准备");
        switch (code) {
        case 1: strAck = tr("成功，准备就绪"); break;
        case 2: strAck = tr("失败，其它错误"); break;
        }
        break;
    case 0xF5:
        strCmd = tr("发送数据包");
        break;
    case 0xF4:
        strCmd = tr("发送'数据包组'结束");
        // A code without a text here, such as 3, leaves strAck as the caller passed it, so
        // AckError reports the command with an empty reason.
        switch (code) {
        case 1: strAck = tr("分组接受成功"); break;
        case 2: strAck = tr("缺失数据包"); break;
        }
        break;
    case 0xF3:
        strCmd = tr("取消发送文件");
        break;
    case 0xF2:
        strCmd = tr("发送文件已完成");
        break;
    }
}
