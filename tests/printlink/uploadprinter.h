#pragma once
// The storage side of a fake printer: takes the binary upload packets, rebuilds the file and
// answers them the way a printer does, unless a test asks for other answers.

#include "fakeprinter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

struct UploadPacket {
    quint8 command = 0;
    QByteArray payload;
    QByteArray datagram;
    // The int32 fields at the start of the payload, read big-endian.
    qint32 int32At(int offset) const;
};

// An acknowledgement: '#', the complemented command, four unused bytes, the code, int32 values.
QByteArray acknowledgement(quint8 answeredByte, quint8 code, const QList<qint32> &values = {});

class UploadPrinter : public QObject {
    Q_OBJECT
public:
    explicit UploadPrinter(FakePrinter &printer);

    struct GroupPrepared {
        qint32 group, first, last;
        bool operator==(const GroupPrepared &o) const { return group == o.group && first == o.first && last == o.last; }
    };

    // What the printer holds of the file being received.
    QByteArray content;
    QString targetPath;
    qint32 groupSize = 0;
    qint32 packageSize = 0;
    qint64 finishedSize = -1;
    qint32 finishedPackageCount = -1;
    bool stopKeep = false;

    QList<UploadPacket> packets;
    QList<GroupPrepared> groupsPrepared;
    QList<qint32> packagesReceived;

    // Packages to lose once; the group end then lists them as missing.
    QSet<qint32> loseOnce;
    // Answers for the prepare-file packet (a printer that holds part of the file says so here).
    QByteArray prepareFileAnswer = acknowledgement(0xF7, 2);
    // A test may answer a packet itself: a non-empty result replaces the printer's answer, a
    // result of "hold" keeps the answer back until release().
    std::function<QByteArray(const UploadPacket &)> override;
    void release(quint8 command);

    int count(quint8 command) const;

signals:
    void packetReceived(quint8 command);

private:
    QByteArray answer(const UploadPacket &packet);

    FakePrinter &m_printer;
    QList<qint32> m_missing;
    QHash<quint8, QByteArray> m_held;
};
