#pragma once
// Client of one resin printer on the local network, over UDP.
//
// Words used here:
// - command: a text datagram "$Velmoria,<word>[,<count>,<arg>...]" that the printer answers
//   with a text reply beginning with '$'; only one command awaits its reply at a time.
// - status report: the "updata" datagram the printer sends on its own while it prints.
// - upload: a file sent to the printer's storage as binary packets in acknowledged groups
//   of packages.
// Every operation returns nothing; results, refusals and errors come back as signals.

#include "printlink_global.h"

#include <QHostAddress>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

// The printer's print status, as its status report gives it.
struct OrlinBuildInfo {
    QString state; // "print", "pause", "stop" or "finish"
    QString fileName;
    QString progress; // an integer as text
    QString time;
    QString totalTime;
    QString layer;
    QString totalLayers;
    QString thickness;
    QString resinUsed;
    QString resinType;
    QString cost;
};

// The printer's print parameters, in the order the "setpara" and "getpara" values take.
struct OrlinBuildControl {
    qint32 exposeBottomLayers = 0;
    float exposeBottomTime = 0;
    float exposeNormalTime = 0;
    float exposeOffTime = 0;
    float risingHeight = 0;
    float risingSpeed = 0;
    float retractSpeed = 0;
    qint32 uvPower = 0;
};

class PrintLinkPrivate;

class PRINTLINK_EXPORT PrintLink : public QObject {
    Q_OBJECT
public:
    enum PrintLinkState { OffLine = 0, Ready = 1, Busy = 2, Building = 3, Paused = 4, FileDowloading = 5 };
    Q_ENUM(PrintLinkState)
    enum GoPrintAckCode { Succeed = 0, Err_FileNotFound = 1, Err_Building = 2 };
    Q_ENUM(GoPrintAckCode)
    enum MoveType { Homing = 0, SetZero = 1, MoveTo = 2 };
    Q_ENUM(MoveType)

    explicit PrintLink(QObject *parent = nullptr);
    ~PrintLink() override;

    void netConnect(const QHostAddress &addr, quint16 port);
    void netDisConnect();
    void getFilesOnSd(const QString &dir);
    void delFilesOnSd(const QStringList &paths);
    void sendFileToSd(const QString &localFilePath, const QString &targetFilePath);
    void cancelSendFile(bool keepTempFileForRestart);
    void startBuild(const QString &file);
    void pauseBuild();
    void resumeBuild();
    void stopBuild();
    void getBuildPara();
    void setBuildPara(const OrlinBuildControl &control);
    void MoveToHome();
    void setToZero();
    void MoveToPos(float z);
    void setOrlinName(const QString &name);
    void sendCmd(const QString &cmd, const QStringList &args);
    void setInfoSize(int packageSize, int groupSize);
    void getMachineInfo();
    void toString(char cmd, char ack, QString &strCmd, QString &strAck);

    QString OrlinName() const;
    QHostAddress deviceAddr();
    quint16 devicePort();
    PrintLinkState getState();
    OrlinBuildInfo getBuildInfo();
    OrlinBuildControl getBuildControl();
    QString getCurBuildFileName() const;
    bool canResumeBuild();
    QString getCurSdDir();
    bool hasInitCurDir();
    const QStringList &getFileNames() const;
    QString curFileNameForSending();
    int groupSize();
    int packageSize();

signals:
    void netConnected(bool succeed, QString orlinName);
    void netDisconnected(bool succeed);
    void heartReceived();
    void response_goPrint(PrintLink::GoPrintAckCode code);
    void response_goPause(bool succeed);
    void response_goStop(bool succeed);
    void response_getFile(QStringList filePaths);
    void response_delFile(QStringList filePaths);
    void response_setName(bool succeed, QString curOrlinName);
    void response_setZ(bool succeed);
    void response_error(QString errMsg);
    void response_sendFileFinished(QString localFilePath, QString targetFilePath);
    void response_sendFileCanceled(QString localFilePath, QString targetFilePath);
    void buildInfoUpdated();
    void buildControlUpdated();
    void waitForPreCmd(QString preCmd);
    void hasTimeout(QString cmd, int ms);
    void fileDownloadRangeChanged(int min, int max);
    void fileDownloadProgressChanged(int value);
    void buildRangedChanged(int min, int max);
    void buildProgressChanged(int value);
    void buildFinished();
    void infoSizeChanged(int packageSize, int groupSize);
    void stateChanged(PrintLink::PrintLinkState state);

protected:
    bool event(QEvent *event) override;

private:
    friend class PrintLinkPrivate;
    PrintLinkPrivate *d;
};

Q_DECLARE_METATYPE(OrlinBuildInfo)
Q_DECLARE_METATYPE(OrlinBuildControl)
