/*
 * Turns a FakePrinter into a receiver of uploads by installing the responder it calls with
 * datagrams. A datagram becomes an UploadPacket, is recorded and announced, then goes to the
 * test's override or to answer(), which picks the reply by command. answer() also keeps state
 * between packets: the sizes read from command 8 place the data of command 10, and losses noted
 * there are listed by the next command 11.
 */
#include "uploadprinter.h"

#include <QDataStream>

qint32 UploadPacket::int32At(int offset) const
{
    QDataStream in(payload);
    in.setByteOrder(QDataStream::BigEndian);
    // Skipping past the end makes the read below fail, and the result is then 0.
    in.skipRawData(offset);
    qint32 value = 0;
    in >> value;
    return value;
}

QByteArray acknowledgement(quint8 answeredByte, quint8 code, const QList<qint32> &values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << quint8('#') << answeredByte << quint32(0) << code;
    for (qint32 value : values)
        out << value;
    return bytes;
}

UploadPrinter::UploadPrinter(FakePrinter &printer)
    : m_printer(printer)
{
    m_printer.responder = [this](const QByteArray &datagram) -> QList<QByteArray> {
        if (datagram.size() < 6 || datagram.at(0) != '#')
            return {};
        UploadPacket packet;
        packet.command = quint8(datagram.at(1));
        packet.payload = datagram.mid(6);
        packet.datagram = datagram;
        packets << packet;
        emit packetReceived(packet.command);
        QByteArray reply = override ? override(packet) : QByteArray();
        if (reply == "hold") {
            // answer() runs now, so the packet's effect on the stored file happens on arrival;
            // only the sending waits for release().
            m_held.insert(packet.command, answer(packet));
            return {};
        }
        if (reply.isEmpty())
            reply = answer(packet);
        if (reply.isEmpty())
            return {};
        return {reply};
    };
}

void UploadPrinter::release(quint8 command)
{
    // take() also removes the entry, so a second release of the same command sends nothing.
    const QByteArray reply = m_held.take(command);
    if (!reply.isEmpty())
        m_printer.send(reply);
}

int UploadPrinter::count(quint8 command) const
{
    return int(std::count_if(packets.begin(), packets.end(), [command](const UploadPacket &p) {
        return p.command == command;
    }));
}

QByteArray UploadPrinter::answer(const UploadPacket &packet)
{
    QDataStream in(packet.payload);
    in.setByteOrder(QDataStream::BigEndian);
    switch (packet.command) {
    case 8: {
        qint32 size = 0;
        quint32 pathLength = 0;
        in >> groupSize >> packageSize >> size >> pathLength;
        // Four 4-byte fields come first, so the path starts at byte 16.
        targetPath = QString::fromLocal8Bit(packet.payload.mid(16, int(pathLength)));
        if (prepareFileAnswer.size() > 6 && quint8(prepareFileAnswer.at(6)) == 1) {
            // Continuing: the printer's own sizes apply from here on.
            QDataStream ack(prepareFileAnswer);
            ack.setByteOrder(QDataStream::BigEndian);
            ack.skipRawData(7);
            ack >> groupSize >> packageSize;
        }
        content.resize(size);
        return prepareFileAnswer;
    }
    case 9:
        groupsPrepared << GroupPrepared{packet.int32At(0), packet.int32At(4), packet.int32At(8)};
        return acknowledgement(0xF6, 1);
    case 10: {
        const qint32 index = packet.int32At(0);
        packagesReceived << index;
        // remove() is true just for the first arrival, so a resent package is stored.
        if (loseOnce.remove(index)) {
            m_missing << index;
            return {};
        }
        const QByteArray data = packet.payload.mid(4);
        // Worked out in 64 bits so a large index cannot overflow: index 2 with 1024-byte packages
        // lands at 2048. Data that does not fit inside the announced size is dropped.
        const qint64 at = qint64(index) * packageSize;
        if (at >= 0 && at + data.size() <= content.size())
            content.replace(int(at), data.size(), data);
        return {};
    }
    case 11: {
        const qint32 group = packet.int32At(0);
        if (!m_missing.isEmpty()) {
            // With packages 3 and 5 of group 0 lost, the values are 0, 2, 3, 5.
            QList<qint32> values{group, qint32(m_missing.size())};
            values << m_missing;
            m_missing.clear();
            return acknowledgement(0xF4, 2, values);
        }
        return acknowledgement(0xF4, 1);
    }
    case 12:
        stopKeep = packet.payload.size() == 1 && packet.payload.at(0) == 1;
        return acknowledgement(0xF3, 1);
    case 13: {
        quint32 pathLength = 0;
        in >> pathLength;
        in.skipRawData(int(pathLength));
        in >> finishedSize >> finishedPackageCount;
        return acknowledgement(0xF2, 1);
    }
    }
    return {};
}
