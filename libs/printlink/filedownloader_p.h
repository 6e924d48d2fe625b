#pragma once
// The uploader of one client: cuts a local file into packages, sends them in groups and
// answers the printer's acknowledgements with the next packets.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>

class PrintLinkPrivate;

class FileDownloader : public QObject {
    Q_OBJECT
public:
    enum DownloadState { Ready = 0, Running = 1 };
    Q_ENUM(DownloadState)

    // Bounds on the sizes in force: a package-data datagram (packageSize + 10 bytes) must fit
    // in one UDP datagram, and a group goes out in one burst without waiting.
    static constexpr int kMaxPackageSize = 65507 - 10;
    static constexpr int kMaxGroupSize = 65535;
    static bool sizesValid(int packageSize, int groupSize);

    explicit FileDownloader(PrintLinkPrivate *owner);
    ~FileDownloader() override;

    // Package and group counts of a file of `size` bytes with the given sizes.
    static int packagesFor(qint64 size, int packageSize);
    static int groupsFor(int packages, int groupSize);
    // First and last package of a group, the last one clipped to the file.
    qint64 firstPackage(int group) const;
    qint64 lastPackage(int group) const;
    qint64 localFileSize() const;
    void endUpload();

    PrintLinkPrivate *owner;
    QString localFilePath;
    QString targetFilePath;
    int groupSize = 8;
    int packageSize = 503;
    DownloadState state = Ready;
    int packageCount = 0;
    int groupCount = 0;
    bool resendListed = false;
    QList<int> packageIndices;
    int groupIndex = 0;
    QFile file;
    bool stopRequested = false;

signals:
    void rangeChanged(int min, int max);
    void progressChanged(int value);

public slots:
    void sendPrepareFile();
    void sendPrepareGroup();
    void sendGroupPackageData(int indexStart, int indexEnd);
    void sendGroupPackageData(QList<int> indices);
    void sendPackageData(int index, QByteArray fileData);
    void sendFinishedGroup();
    void sendStopSend(bool keepTempFileForRestart);
    void sendFinishedFile();

    void ackPrepareFile(bool Continuingly, int groupSize, int packageSize, int groupIndex, QList<qint32> packageIndices);
    void ackPrepareGroup();
    void ackFinishedGroup(bool finished, int groupIndex, QList<qint32> packageIndices);
    void ackCancelFile();
    void ackFinishedFile();

protected:
    bool event(QEvent *event) override;

private:
    void failBeforeStart(const QString &message);
};
