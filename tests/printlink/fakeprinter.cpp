/*
 * Plays the printer's side of a UDP conversation inside the test process. An arriving datagram is
 * recorded first, then offered to the responder callback, and falls back to the scripted replies
 * for its command word when the callback gives none. Replies go to whichever endpoint wrote last.
 * bringUp takes a client through the handshake, and errorsWithout filters a spy's messages for
 * comparison.
 */
#include "fakeprinter.h"

#include "printlink.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QtTest>

FakePrinter::FakePrinter(const QHostAddress &address, quint16 port)
{
    // A port asked for by number is this printer's alone, so that two printers never share it.
    m_socket.bind(address, port, port ? QAbstractSocket::DontShareAddress : QAbstractSocket::DefaultForPlatform);
    connect(&m_socket, &QUdpSocket::readyRead, this, &FakePrinter::readPending);
}

void FakePrinter::send(const QByteArray &datagram)
{
    sendTo(datagram, m_clientAddress, m_clientPort);
}

void FakePrinter::sendTo(const QByteArray &datagram, const QHostAddress &address, quint16 port)
{
    m_socket.writeDatagram(datagram, address, port);
}

QStringList FakePrinter::texts() const
{
    QStringList out;
    for (const QByteArray &datagram : received) {
        if (datagram.startsWith('$'))
            out << QString::fromLocal8Bit(datagram);
    }
    return out;
}

void FakePrinter::readPending()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (!datagram.isValid())
            break;
        // Stored before any reply goes out, because send() aims at this endpoint.
        m_clientAddress = datagram.senderAddress();
        m_clientPort = quint16(datagram.senderPort());
        const QByteArray data = datagram.data();
        received << data;
        QList<QByteArray> replies;
        if (responder)
            replies = responder(data);
        // The word is the field after the first comma: "$Velmoria,getfile,1,/" looks up "getfile",
        // case included. A word without a script yields an empty list, so the printer stays
        // silent.
        if (replies.isEmpty() && data.startsWith('$'))
            replies = m_script.value(QString::fromLocal8Bit(data).section(QLatin1Char(','), 1, 1));
        for (const QByteArray &reply : replies)
            send(reply);
    }
}

void bringUp(FakePrinter &printer, PrintLink &link)
{
    QVERIFY(printer.isBound());
    printer.script("shake", {"$Velmoria,shake,1,Orlin-7"});
    link.netConnect(printer.address(), printer.port());
    QTRY_COMPARE(link.getState(), PrintLink::Ready);
    printer.received.clear();
}

QStringList errorsWithout(const QSignalSpy &spy, const QString &socketNoise)
{
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        const QString text = args.at(0).toString();
        if (!text.startsWith(socketNoise))
            out << text;
    }
    return out;
}
