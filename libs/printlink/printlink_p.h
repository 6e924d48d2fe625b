/*
 * Declares the object that does the work for PrintLink. Commands go out through sendCommand and
 * upload packets through sendBinaryPacket; both record what they wait for in preCmd and start
 * retryTimer. Incoming datagrams pass through parseDatagram, which updates the state, emits the
 * owner's signals and hands upload answers to the downloader through the Ack signals.
 */
#pragma once
// Hidden state of PrintLink: the socket, the state machine and the text protocol.

#include "filedownloader_p.h"
#include "looptimer.h"
#include "printlink.h"

#include <QByteArray>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QUdpSocket>

#include <initializer_list>

Q_DECLARE_LOGGING_CATEGORY(lcPrintLink)

class PRINTLINK_EXPORT PrintLinkPrivate : public QObject {
    Q_OBJECT
public:
    // Command bytes of the binary packets; an acknowledgement carries the complement.
    enum PacketCommand : quint8 {
        // The complement of 8 is 0xF7, which is the byte that acknowledges this packet.
        kPrepareFile = 8,
        kPrepareGroup = 9,
        kPackageData = 10,
        kGroupEnd = 11,
        kStop = 12,
        kFileFinished = 13,
    };

    explicit PrintLinkPrivate(PrintLink *owner);
    ~PrintLinkPrivate() override;

    static PrintLinkPrivate *get(PrintLink *link) { return link->d; }

    // State rules shared by the protocol, the gating and the upload.
    void enterState(PrintLink::PrintLinkState s);
    // Undoes markBusy when the printer refuses a command: a refused pause goes from Busy back to
    // Building.
    void returnToPreviousState();
    void markBusy();

    void netConnect(const QHostAddress &addr, quint16 port);
    void netDisConnect();
    void getFilesOnSd(const QString &dir);
    void delFilesOnSd(const QStringList &paths);
    void startBuild(const QString &file);
    void pauseBuild();
    void resumeBuild();
    void stopBuild();
    void getBuildPara();
    void setBuildPara(const OrlinBuildControl &control);
    void moveZ(PrintLink::MoveType type, float z);
    void setOrlinName(const QString &name);
    void sendCmd(const QString &cmd, const QStringList &args);
    void sendFileToSd(const QString &localFilePath, const QString &targetFilePath);
    void cancelSendFile(bool keepTempFileForRestart);
    void setInfoSize(int packageSize, int groupSize);

    // Sends nothing and emits waitForPreCmd if an earlier command or packet still occupies preCmd.
    void sendCommand(const QString &word, const QStringList &args, int timeoutMs);
    void sendBinaryPacket(quint8 command, const QByteArray &payload, bool expectsAnswer, int timeoutMs);
    void parseDatagram(const QByteArray &datagram);

    FileDownloader *downloader = nullptr;
    // Waits here until the printer accepts it; a refusal leaves deviceName as it was.
    QString pendingName;
    QString deviceName = QStringLiteral("orlin");
    // Becomes curSdDir when the complete listing arrives.
    QString requestedSdDir;
    QString curSdDir = QStringLiteral("/");
    QStringList fileNames;
    OrlinBuildInfo buildInfo;
    OrlinBuildControl buildControl;
    OrlinBuildControl pendingBuildControl;
    bool curDirInitialised = false;
    QString curBuildFileName;
    // The word or hexadecimal command byte last sent and not yet answered; empty means that
    // nothing is awaited.
    QString preCmd;
    LoopTimer retryTimer;
    int cmdTimeout = 1000;
    // Whether the last packet sent needs an answer. When false, the next binary packet may follow
    // although preCmd is still set.
    bool expectAck = true;
    // Kept whole so that a retry repeats exactly the same bytes.
    QByteArray lastDatagram;
    PrintLink::PrintLinkState state = PrintLink::OffLine;
    // Where a refused command returns to; Busy itself is not recorded here.
    PrintLink::PrintLinkState previousState = PrintLink::OffLine;
    QUdpSocket socket;
    QHostAddress deviceAddress;
    quint16 devicePort = 0;
    PrintLink *owner;
    // Every retry period is the command's time-out divided by this. Tests raise it so that
    // five unanswered periods pass in milliseconds; hasTimeout still reports the nominal time.
    int timeoutDivisor = 1;

signals:
    // With Continuingly false the sizes and the group index are -1 and the list is empty.
    void AckPrepareFile(bool Continuingly, int groupSize, int packageSize, int groupIndex,
                        QList<qint32> packageIndices);
    void AckPrepareGroup();
    void AckFinishedGroup(bool finished, int groupIndex, QList<qint32> packageIndices);
    void AckCancelFile();
    void AckFinishedFile();

protected slots:
    void readPendingDatagrams();
    void toString(char cmd, char ack, QString &strCmd, QString &strAck);
    void AckError(char cmd, char ack);

private:
    // An empty refusal text means refusing without a signal.
    bool allowedIn(std::initializer_list<PrintLink::PrintLinkState> allowed, const QString &busyRefusal,
                   const QString &otherRefusal);
    bool argumentsAcceptable(const QStringList &args);
    void parseTextReply(const QByteArray &datagram);
    void parseAcknowledgement(const QByteArray &datagram);
    void reportAckError(const QString &cmdName, const QString &ackName);
    void rejectAcknowledgement(quint8 cmd);
    void cancelUploadAfterError();
    void handleStatusReport(const QStringList &fields);
    void retry(int loopIndex);
    void giveUp();

    friend class PrintLink;
};
