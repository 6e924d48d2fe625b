#pragma once
// A printer that lives in the test: a UDP socket on a loopback address (and any free port,
// unless one is given) that records what the client sends and answers by a script.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

#include <functional>

class PrintLink;
class QSignalSpy;

class FakePrinter : public QObject {
    Q_OBJECT
public:
    explicit FakePrinter(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost), quint16 port = 0);

    bool isBound() const { return m_socket.state() == QAbstractSocket::BoundState; }
    QHostAddress address() const { return m_socket.localAddress(); }
    quint16 port() const { return m_socket.localPort(); }

    // Answers every text command with this word (as the client wrote it) by these datagrams.
    void script(const QString &word, const QList<QByteArray> &replies) { m_script.insert(word, replies); }
    void clearScript() { m_script.clear(); }
    // Called for every datagram before the script; returns the datagrams to send back.
    std::function<QList<QByteArray>(const QByteArray &)> responder;

    // Sends to the client that wrote last, or to the given endpoint.
    void send(const QByteArray &datagram);
    void sendTo(const QByteArray &datagram, const QHostAddress &address, quint16 port);

    QHostAddress clientAddress() const { return m_clientAddress; }
    quint16 clientPort() const { return m_clientPort; }

    QList<QByteArray> received;
    // The text commands received, decoded.
    QStringList texts() const;

private:
    void readPending();

    QUdpSocket m_socket;
    QHash<QString, QList<QByteArray>> m_script;
    QHostAddress m_clientAddress;
    quint16 m_clientPort = 0;
};

// Connects link to printer (which is scripted to answer the handshake) and waits for Ready;
// what the printer received on the way is cleared. Fails the calling test otherwise, so the
// caller checks QTest::currentTestFailed().
void bringUp(FakePrinter &printer, PrintLink &link);

// The messages of a response_error spy without the socket's own state reports.
QStringList errorsWithout(const QSignalSpy &spy, const QString &socketNoise = QStringLiteral("stateChanged："));
