/*
 * Drives a PrintLink client through handshake, commands, replies, retries and time-outs over
 * loopback UDP, with FakePrinter at the other end, and tests LoopTimer on its own. Most tests
 * build a Rig, reach a state with bringUp or a bringTo helper, then script an answer or push a
 * datagram with deliver and compare signals, state and private fields such as preCmd. A failed
 * check inside a helper returns only from that helper, so callers look at
 * QTest::currentTestFailed() before going on. The _data functions fill the tables for the tests of
 * the same name.
 */
#include "fakeprinter.h"
#include "looptimer.h"
#include "printlink.h"
#include "printlink_p.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

namespace {

// A client bound to a fake printer on 127.0.0.1.
struct Rig {
    // Declared before link, so the printer's socket exists before the client does and is still
    // there while the client is destroyed.
    FakePrinter printer;
    PrintLink link;
    // Opens the private socket, preCmd, previousState, requestedSdDir and timeoutDivisor to the
    // tests. It comes after link because its initialiser calls get() on it, which needs link
    // constructed.
    PrintLinkPrivate *d = PrintLinkPrivate::get(&link);
};

// Builds a status datagram from the first count values and writes the same count in front of them.
// A count of 10 drops the thickness and gives
// "$Velmoria,updata,10,print,cube.olk,300,42,126,00:12,01:40,3.5,standard,1.2" for the state
// "print". There are eleven values to take from, so a count above 11 would announce more than is
// sent.
QByteArray statusReport(const QString &state, int count = 11, const QString &progress = QStringLiteral("42"))
{
    // Reply order: state, file, total layers, progress, layer, time, total time, resin used,
    // resin type, cost, thickness.
    QStringList values = {state, "cube.olk", "300", progress, "126", "00:12", "01:40", "3.5", "standard", "1.2",
                          "0.05"};
    while (values.size() > count)
        values.removeLast();
    // The number goes in first: arg() fills the lowest-numbered marker left and does not look at
    // text it has just inserted, so a percent sign in the values cannot be taken for a marker.
    return QStringLiteral("$Velmoria,updata,%1,%2").arg(count).arg(values.join(',')).toLocal8Bit();
}

// Runs an action when its watched object is about to receive an event of one type, once.
class EventWatcher : public QObject {
public:
    EventWatcher(QEvent::Type type, std::function<void()> action)
        : m_type(type)
        , m_action(std::move(action))
    {
    }

protected:
    // Qt asks an event filter before the watched object gets the event, so the action runs just
    // ahead of its handling. Returning false lets the event go on to its receiver.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The exchange empties m_action before the old function is called, so an event of the same
        // type that arrives while the action runs cannot start it again.
        if (event->type() == m_type && m_action)
            std::exchange(m_action, nullptr)();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

} // namespace

// QTest runs the private slots in the order they are declared, using a _data slot to fill the
// table of its test. The functions under plain private are helpers and are not run as tests. The
// class has no fields: the tests make their own timers, links and printers, so none depends on
// what another left behind.
class TestPrintLink : public QObject {
    Q_OBJECT
private slots:
    void loopTimerRuns_data();
    void loopTimerRuns();
    void loopTimerStopAndRestart();
    void loopTimerStopDropsQueuedExpiry();

    void codeNames_data();
    void codeNames();

    void initialValues();
    void connectNamesPrinter();
    void destructionIsQuiet();
    void connectWithoutName();
    void commandText_data();
    void commandText();
    void refusals_data();
    void refusals();
    void refusedConnectKeepsPrinter();
    void commaInArgumentRefused_data();
    void commaInArgumentRefused();
    void secondCommandWaits();

    void fileListing_data();
    void fileListing();
    void deleteFiles();
    void printControl();
    void printControlFailures();
    void statusReports_data();
    void statusReports();
    void parameters();
    void previousStateSwap();
    void renamePrinter_data();
    void renamePrinter();
    void zMoves_data();
    void zMoves();
    // Hides QObject::disconnect within this class, so code here that wants to break a connection
    // has to write the QObject:: prefix.
    void disconnect();
    void wordsInAnyCase();
    void heartEndsWait();
    void tagAloneKeepsWaiting();

    void retriesThenTimeout_data();
    void retriesThenTimeout();
    void heartAfterTimeout();

    void strangersIgnored_data();
    void strangersIgnored();
    void mappedAddressAccepted();

private:
    void bringToBuilding(Rig &rig);
    void bringToPaused(Rig &rig);
    void deliver(Rig &rig, const QByteArray &datagram);
    void deliverFrom(Rig &rig, FakePrinter &sender, const QByteArray &datagram);
};

// ---- retry timer ----

void TestPrintLink::loopTimerRuns_data()
{
    // A run of n periods emits loopFinished at the end of periods 1 to n - 1 and finished at the
    // end of period n. Count 5 therefore lists 1 to 4, and count 1 lists nothing.
    QTest::addColumn<int>("loopCount");
    QTest::addColumn<QList<int>>("loops");
    QTest::newRow("count 5: four repeats, then the end") << 5 << QList<int>{1, 2, 3, 4};
    QTest::newRow("count 1: the end at once") << 1 << QList<int>{};
    QTest::newRow("count 0 acts as 1") << 0 << QList<int>{};
}

void TestPrintLink::loopTimerRuns()
{
    QFETCH(int, loopCount);
    QFETCH(QList<int>, loops);

    // Lets a complete run of 20 ms periods go by and compares the numbers carried by loopFinished
    // with the table. Both spies are attached before start(), so no early signal is missed.
    LoopTimer timer;
    timer.setLoopCount(loopCount);
    QSignalSpy loop(&timer, &LoopTimer::loopFinished);
    QSignalSpy finished(&timer, &LoopTimer::finished);
    QElapsedTimer clock;
    clock.start();
    timer.start(20);
    QTRY_COMPARE(finished.count(), 1);
    const qint64 elapsed = clock.elapsed();
    QList<int> seen;
    for (const QList<QVariant> &args : loop)
        seen << args.at(0).toInt();
    QCOMPARE(seen, loops);
    // A count of 0 is expected to last one period, hence the lower limit of 1. For count 5 the run
    // must take at least 20 * 5 - 2 = 98 ms, the 2 ms being slack for timer rounding. There is no
    // upper bound, since a busy machine may deliver the expiry late.
    const int periods = std::max(loopCount, 1);
    QVERIFY2(elapsed >= 20 * periods - 2, qPrintable(QString("ended after %1 ms").arg(elapsed)));
    // Three more periods pass to show that the timer is really at rest: a run that went on after
    // finished would raise one of the two counts.
    QTest::qWait(60);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(loop.count(), loops.size());
}

void TestPrintLink::loopTimerStopAndRestart()
{
    LoopTimer timer;
    timer.setLoopCount(5);
    QSignalSpy loop(&timer, &LoopTimer::loopFinished);
    QSignalSpy finished(&timer, &LoopTimer::finished);
    // Stops the timer from inside its own signal. The spy was connected first, so it has already
    // counted period 2 when this runs.
    connect(&timer, &LoopTimer::loopFinished, &timer, [&timer](int i) {
        if (i == 2)
            timer.stop();
    });
    timer.start(10);
    QTRY_COMPARE(loop.count(), 2);
    // The three periods left of the run would take about 30 ms, so 60 ms is enough to see them if
    // stop() had not worked. finished has to stay at 0 too, because a stopped run does not count
    // as ended.
    QTest::qWait(60);
    QCOMPARE(loop.count(), 2);
    QCOMPARE(finished.count(), 0);

    // A new run starts again at period 1, and a restart while running drops the old run.
    loop.clear();
    timer.start(200);
    QTRY_COMPARE(loop.count(), 1);
    QCOMPARE(loop.at(0).at(0).toInt(), 1);
    // Restarted without a stop() while period 2 of the 200 ms run is under way. The next signal
    // has to carry 1; had the old count been kept, it would carry 2.
    timer.start(150);
    QTRY_COMPARE(loop.count(), 2);
    QCOMPARE(loop.at(1).at(0).toInt(), 1);
    timer.stop();
}

void TestPrintLink::loopTimerStopDropsQueuedExpiry()
{
    LoopTimer timer;
    timer.setLoopCount(3);
    QSignalSpy loop(&timer, &LoopTimer::loopFinished);
    QSignalSpy finished(&timer, &LoopTimer::finished);
    // The period has run out and its expiry waits in the queue: stop right before it is
    // handed out, as a reply handled in the same pass would.
    bool stoppedWithExpiryQueued = false;
    // Relies on the expiry reaching the timer as a queued call, which Qt delivers as a MetaCall
    // event. If LoopTimer handled its expiry through another event type, the watcher would not
    // fire and the QTRY_VERIFY below would fail rather than pass unnoticed.
    EventWatcher watcher(QEvent::MetaCall, [&] {
        timer.stop();
        stoppedWithExpiryQueued = true;
    });
    timer.installEventFilter(&watcher);
    timer.start(1);
    QTRY_VERIFY(stoppedWithExpiryQueued);
    timer.removeEventFilter(&watcher);
    // Ample time for three periods of 1 ms, so an expiry that slipped through after stop() would
    // show up as loopFinished or finished.
    QTest::qWait(30);
    QCOMPARE(loop.count(), 0);
    QCOMPARE(finished.count(), 0);
}

// ---- code names ----

void TestPrintLink::codeNames_data()
{
    // Bytes and codes are kept as int, so 0xF7 stays 247 in the table and in a failure report; the
    // test narrows them to char for the call. Rows that expect "unchanged" are those where
    // toString knows no name and must leave the caller's string alone.
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("strCmd");
    QTest::addColumn<QString>("strAck");
    QTest::newRow("prepare file, no room") << 0xF7 << 3 << "发送文件准备" << "失败，SD卡容量不足";
    QTest::newRow("prepare file, other error uses 他") << 0xF7 << 4 << "发送文件准备" << "失败，其他错误";
    QTest::newRow("prepare group, other error uses 它") << 0xF6 << 2 << "发送数据包组准备" << "失败，其它错误";
    QTest::newRow("group end, missing packages") << 0xF4 << 2 << "发送'数据包组'结束" << "缺失数据包";
    QTest::newRow("start print, resumed") << 0xFB << 2 << "开始/恢复打印" << "成功，恢复打印";
    // The two strings are independent: a byte can have a command name while its code has none, and
    // then just the second string stays as it was.
    QTest::newRow("stop send has no code names") << 0xF3 << 1 << "取消发送文件" << "unchanged";
    QTest::newRow("file finished, unknown code") << 0xF2 << 9 << "发送文件已完成" << "unchanged";
    QTest::newRow("byte without a name") << 0x41 << 1 << "unchanged" << "unchanged";
    QTest::newRow("one past the table") << 0xFF << 1 << "unchanged" << "unchanged";
}

void TestPrintLink::codeNames()
{
    QFETCH(int, byte);
    QFETCH(int, code);
    QFETCH(QString, strCmd);
    QFETCH(QString, strAck);
    PrintLink link;
    // A starting text that is not empty tells a string left alone from one that was set to
    // nothing.
    QString cmdName = QStringLiteral("unchanged");
    QString ackName = QStringLiteral("unchanged");
    link.toString(char(byte), char(code), cmdName, ackName);
    QCOMPARE(cmdName, strCmd);
    QCOMPARE(ackName, strAck);
}

// ---- connecting, commands and gating ----

void TestPrintLink::bringToBuilding(Rig &rig)
{
    // Runs the handshake and then a print of cube.olk that the printer accepts. On return the link
    // is Building, previousState is Ready and canResumeBuild() holds. The goprint script stays in
    // place, so a later resume is answered as well unless the test clears it.
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    rig.printer.script("goprint", {"$Velmoria,goprint,1,printed"});
    rig.link.startBuild("cube.olk");
    QTRY_COMPARE(rig.link.getState(), PrintLink::Building);
    // Drops the goprint command, so that the calling test counts from 0.
    rig.printer.received.clear();
}

void TestPrintLink::bringToPaused(Rig &rig)
{
    // Adds an accepted pause to what bringToBuilding does. The link ends up Paused with Building
    // as its previousState, the pair previousStateSwap starts from.
    bringToBuilding(rig);
    if (QTest::currentTestFailed())
        return;
    rig.printer.script("gopause", {"$Velmoria,gopause,1,ok"});
    rig.link.pauseBuild();
    QTRY_COMPARE(rig.link.getState(), PrintLink::Paused);
    rig.printer.received.clear();
}

void TestPrintLink::deliver(Rig &rig, const QByteArray &datagram)
{
    // The rig's printer is the endpoint the client is bound to, so the client treats the datagram
    // as coming from its own printer.
    deliverFrom(rig, rig.printer, datagram);
}

// Sends one datagram straight to the client's socket and waits until it has been read, so that
// callers can compare at once without polling. The client must have sent something before: its
// socket is bound by the first send, and until then localPort() is 0 and there is nothing to aim
// at.
void TestPrintLink::deliverFrom(Rig &rig, FakePrinter &sender, const QByteArray &datagram)
{
    // The spy is connected after the client's own handler, so once it has fired the client has
    // handled the datagram.
    QSignalSpy read(&rig.d->socket, &QUdpSocket::readyRead);
    sender.sendTo(datagram, QHostAddress::LocalHost, rig.d->socket.localPort());
    QTRY_VERIFY2(!read.isEmpty(), "the client never saw the datagram");
}

void TestPrintLink::initialValues()
{
    PrintLink link;
    QCOMPARE(link.getState(), PrintLink::OffLine);
    QCOMPARE(link.OrlinName(), QString("orlin"));
    QCOMPARE(link.getCurSdDir(), QString("/"));
    QVERIFY(!link.hasInitCurDir());
    QVERIFY(!link.canResumeBuild());
    QVERIFY(link.deviceAddr().isNull());
    const OrlinBuildControl control = link.getBuildControl();
    QCOMPARE(control.exposeBottomLayers, 0);
    QCOMPARE(control.risingSpeed, 0.0f);
    QCOMPARE(control.uvPower, 0);
    QVERIFY(link.getBuildInfo().state.isEmpty());

    QSignalSpy state(&link, &PrintLink::stateChanged);
    QSignalSpy errors(&link, &PrintLink::response_error);
    // Asking while offline has to be ignored without a trace. The socket being still unconnected
    // also shows that nothing was sent, since a send would have bound it.
    link.getMachineInfo();
    QCOMPARE(state.count(), 0);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(PrintLinkPrivate::get(&link)->socket.state(), QAbstractSocket::UnconnectedState);
}

void TestPrintLink::connectNamesPrinter()
{
    Rig rig;
    QVERIFY(rig.printer.isBound());
    rig.printer.script("shake", {"$Velmoria,shake,1,Orlin-7"});
    // The spies are attached before netConnect because Busy is signalled inside that call.
    QSignalSpy state(&rig.link, &PrintLink::stateChanged);
    QSignalSpy connected(&rig.link, &PrintLink::netConnected);
    QSignalSpy errors(&rig.link, &PrintLink::response_error);
    rig.link.netConnect(rig.printer.address(), rig.printer.port());
    // Busy is reported before anything can come back.
    QCOMPARE(state.count(), 1);
    QCOMPARE(state.at(0).at(0).value<PrintLink::PrintLinkState>(), PrintLink::Busy);
    // Still the default name: the new one comes with the answer, and that cannot be read until the
    // event loop runs.
    QCOMPARE(rig.link.OrlinName(), QString("orlin"));
    QTRY_COMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).toBool(), true);
    QCOMPARE(connected.at(0).at(1).toString(), QString("Orlin-7"));
    QCOMPARE(rig.link.OrlinName(), QString("Orlin-7"));
    QCOMPARE(rig.link.getState(), PrintLink::Ready);
    // A command without arguments has no count field either, so the text ends after the word.
    QCOMPARE(rig.printer.texts(), QStringList{"$Velmoria,shake"});
    QCOMPARE(rig.link.deviceAddr(), rig.printer.address());
    QCOMPARE(rig.link.devicePort(), rig.printer.port());
    // The first send binds the socket implicitly and reports it.
    QVERIFY2(errors.count() >= 1 && errors.at(0).at(0).toString().startsWith("stateChanged："),
             qPrintable(errors.isEmpty() ? QString("no socket message") : errors.at(0).at(0).toString()));
    QCOMPARE(errorsWithout(errors), QStringList());
}

// Deleting a link with a bound socket must not let the socket's closing reach the outside as an
// error or a state change.
void TestPrintLink::destructionIsQuiet()
{
    FakePrinter printer;
    QVERIFY(printer.isBound());
    printer.script("shake", {"$Velmoria,shake,1,Orlin-7"});
    // Created with new so that the deletion can happen while the spies are still watching. They
    // are attached after Ready, which keeps the signals of connecting out of the counts.
    auto *link = new PrintLink;
    link->netConnect(printer.address(), printer.port());
    QTRY_COMPARE(link->getState(), PrintLink::Ready);
    QSignalSpy errors(link, &PrintLink::response_error);
    QSignalSpy state(link, &PrintLink::stateChanged);
    delete link;
    QCOMPARE(errors.count(), 0);
    QCOMPARE(state.count(), 0);
    QTest::qWait(20);
    // The one datagram is the shake, so destruction sends no unconnect to the printer.
    QCOMPARE(printer.received.size(), 1);
}

void TestPrintLink::connectWithoutName()
{
    // A shake answer without a name ends the wait but makes no connection. The two state changes
    // are the one to Busy and the one back to OffLine, and netConnected is not emitted.
    Rig rig;
    rig.printer.script("shake", {"$Velmoria,shake"});
    QSignalSpy connected(&rig.link, &PrintLink::netConnected);
    QSignalSpy state(&rig.link, &PrintLink::stateChanged);
    rig.link.netConnect(rig.printer.address(), rig.printer.port());
    QTRY_COMPARE(state.count(), 2);
    QCOMPARE(rig.link.getState(), PrintLink::OffLine);
    QCOMPARE(connected.count(), 0);
    QVERIFY(rig.d->preCmd.isEmpty());
}

// The state commandText brings the link to before it runs an operation. It is declared as a
// metatype so that it can be a column of the test table.
enum class Stage { Ready, Building, Paused };
Q_DECLARE_METATYPE(Stage)

void TestPrintLink::commandText_data()
{
    // Arguments are preceded by their number, so two paths give "2,/a.olk,/sub dir/b b.olk", and
    // spaces are sent as they are. marksBusy is false for the two sendCmd rows: a raw command is
    // sent and becomes preCmd, but the state does not change.
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marksBusy");

    QTest::newRow("unconnect") << Stage::Ready << "unconnect" << "$Velmoria,unconnect" << true;
    QTest::newRow("getfile of the root") << Stage::Ready << "getfile" << "$Velmoria,getfile,1,/" << true;
    QTest::newRow("delfiles keeps paths as they are")
        << Stage::Ready << "delfiles" << "$Velmoria,delfiles,2,/a.olk,/sub dir/b b.olk" << true;
    QTest::newRow("goprint") << Stage::Ready << "goprint" << "$Velmoria,goprint,1,cube.olk" << true;
    QTest::newRow("setname") << Stage::Ready << "setname" << "$Velmoria,setname,1,Bench 2" << true;
    QTest::newRow("setZ home") << Stage::Ready << "home" << "$Velmoria,setZ,1,home" << true;
    QTest::newRow("setZ tozero") << Stage::Ready << "tozero" << "$Velmoria,setZ,1,tozero" << true;
    QTest::newRow("setZ 10.5") << Stage::Ready << "z 10.5" << "$Velmoria,setZ,1,10.5" << true;
    QTest::newRow("setZ 150 without a point") << Stage::Ready << "z 150" << "$Velmoria,setZ,1,150" << true;
    // A float 0.1 is about 0.10000000149 when written in full, so the short text shows that the
    // number is not printed with more digits than a float can hold.
    QTest::newRow("setZ 0.1 as written") << Stage::Ready << "z 0.1" << "$Velmoria,setZ,1,0.1" << true;
    QTest::newRow("raw command without arguments") << Stage::Ready << "raw" << "$Velmoria,reboot" << false;
    QTest::newRow("raw command with arguments") << Stage::Ready << "raw args" << "$Velmoria,beep,2,3,long" << false;
    QTest::newRow("gopause") << Stage::Building << "gopause" << "$Velmoria,gopause" << true;
    QTest::newRow("gostop while printing") << Stage::Building << "gostop" << "$Velmoria,gostop" << true;
    QTest::newRow("getpara") << Stage::Building << "getpara" << "$Velmoria,getpara" << true;
    // Float parameters are cut to two significant digits: 12.3 becomes 12, and 180 needs the
    // exponent form 1.8e+02. The layer count 3 and the power 200 are written as whole numbers. A
    // setZ height is formatted differently, which is why 150 appears in full there and as 1.5e+02
    // here.
    QTest::newRow("setpara: two digits, exponent from 100 up")
        << Stage::Paused << "setpara" << "$Velmoria,setpara,8,3,8.5,12,0.05,5,1.8e+02,1.5e+02,200" << true;
    QTest::newRow("resume sends the build file again")
        << Stage::Paused << "resume" << "$Velmoria,goprint,1,cube.olk" << true;
    QTest::newRow("gostop while paused") << Stage::Paused << "gostop" << "$Velmoria,gostop" << true;
}

// Turns an operation name from the data tables into one call on the link, so that commandText,
// refusals and retriesThenTimeout can share the names. "z 10.5" loses its first two characters and
// becomes MoveToPos(10.5f). An unknown name fails the running test, but QFAIL returns only from
// this function. The arguments are fixed here, so the texts expected in commandText_data have to
// change together with them.
static void runOperation(PrintLink &link, const QString &operation)
{
    if (operation == "unconnect")
        link.netDisConnect();
    else if (operation == "getfile")
        link.getFilesOnSd("/");
    else if (operation == "delfiles")
        link.delFilesOnSd({"/a.olk", "/sub dir/b b.olk"});
    else if (operation == "goprint")
        link.startBuild("cube.olk");
    else if (operation == "setname")
        link.setOrlinName("Bench 2");
    else if (operation == "home")
        link.MoveToHome();
    else if (operation == "tozero")
        link.setToZero();
    else if (operation.startsWith("z "))
        link.MoveToPos(operation.mid(2).toFloat());
    else if (operation == "raw")
        link.sendCmd("reboot", {});
    else if (operation == "raw args")
        link.sendCmd("beep", {"3", "long"});
    else if (operation == "gopause")
        link.pauseBuild();
    else if (operation == "gostop")
        link.stopBuild();
    else if (operation == "getpara")
        link.getBuildPara();
    else if (operation == "setpara") {
        OrlinBuildControl control;
        control.exposeBottomLayers = 3;
        control.exposeBottomTime = 8.5f;
        // Has one digit more than is sent: the expected text in commandText_data holds 12.
        control.exposeNormalTime = 12.3f;
        control.exposeOffTime = 0.05f;
        control.risingHeight = 5;
        control.risingSpeed = 180;
        control.retractSpeed = 150;
        control.uvPower = 200;
        link.setBuildPara(control);
    } else if (operation == "resume")
        link.resumeBuild();
    else if (operation == "connect")
        link.netConnect(QHostAddress::LocalHost, 1);
    else
        QFAIL(qPrintable("unknown operation " + operation));
}

void TestPrintLink::commandText()
{
    QFETCH(Stage, stage);
    QFETCH(QString, operation);
    QFETCH(QString, text);
    QFETCH(bool, marksBusy);

    Rig rig;
    if (stage == Stage::Ready)
        bringUp(rig.printer, rig.link);
    else if (stage == Stage::Building)
        bringToBuilding(rig);
    else
        bringToPaused(rig);
    if (QTest::currentTestFailed())
        return;
    // With no script the printer stays silent and the link keeps waiting while it is examined.
    // Otherwise the goprint script left by bringToBuilding would answer the resume row and end its
    // Busy state.
    rig.printer.clearScript();
    const PrintLink::PrintLinkState before = rig.link.getState();
    runOperation(rig.link, operation);
    // Compared before the event loop runs again, so Busy has to be set within the call and not
    // when the datagram leaves.
    QCOMPARE(rig.link.getState(), marksBusy ? PrintLink::Busy : before);
    if (marksBusy)
        QCOMPARE(rig.d->previousState, before);
    QTRY_COMPARE(rig.printer.texts().size(), 1);
    QCOMPARE(rig.printer.texts().at(0), text);
    // preCmd holds the bare word: for "$Velmoria,setZ,1,home" it is "setZ".
    QCOMPARE(rig.d->preCmd, text.section(',', 1, 1));
}

void TestPrintLink::refusals_data()
{
    // An empty refusal stands for a call that is ignored without a message. The texts are compared
    // exactly, with their ASCII commas and full stops. The reason can depend on the state:
    // startBuild gives one text offline and another while Busy, whereas netConnect gives the same
    // one when Ready and when Busy.
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("connect while ready") << "ready" << "connect" << "已绑定设备.";
    QTest::newRow("connect while busy") << "busy" << "connect" << "已绑定设备.";
    QTest::newRow("unconnect while offline") << "offline" << "unconnect" << "当前状态没有就绪,不能解绑设备.";
    QTest::newRow("unconnect while busy") << "busy" << "unconnect" << "当前状态没有就绪,不能解绑设备.";
    QTest::newRow("getfile while busy") << "busy" << "getfile" << "正忙,不能执行指令.";
    QTest::newRow("getfile while printing is silent") << "building" << "getfile" << "";
    QTest::newRow("delfiles while offline is silent") << "offline" << "delfiles" << "";
    QTest::newRow("print while offline") << "offline" << "goprint" << "当前状态没有就绪,不能打印.";
    QTest::newRow("print while busy") << "busy" << "goprint" << "正忙,不能执行指令.";
    QTest::newRow("pause while ready") << "ready" << "gopause" << "当前没有打印,不能暂停.";
    QTest::newRow("resume while printing") << "building" << "resume" << "当前没有暂停打印,不能恢复.";
    QTest::newRow("stop while ready") << "ready" << "gostop" << "当前没有打印,不需要执行停止.";
    QTest::newRow("stop while busy") << "busy" << "gostop" << "正忙,不能执行指令.";
    QTest::newRow("getpara while ready") << "ready" << "getpara" << "当前没有打印,不设置打印参数.";
    QTest::newRow("setpara while offline") << "offline" << "setpara" << "当前没有打印,不设置打印参数.";
    QTest::newRow("setname while printing") << "building" << "setname" << "当前状态没有就绪,不能设置设备名.";
    QTest::newRow("move while paused") << "paused" << "z 10.5" << "当前状态没有就绪,不能操作Z轴.";
    QTest::newRow("home while busy") << "busy" << "home" << "正忙,不能执行指令.";
}

// A refused operation may leave its message and nothing else: no state change, no waitForPreCmd
// and no datagram.
void TestPrintLink::refusals()
{
    QFETCH(QString, stage);
    QFETCH(QString, operation);
    QFETCH(QString, refusal);

    Rig rig;
    if (stage == "ready" || stage == "busy")
        bringUp(rig.printer, rig.link);
    else if (stage == "building")
        bringToBuilding(rig);
    else if (stage == "paused")
        bringToPaused(rig);
    if (QTest::currentTestFailed())
        return;
    // Only the shake is scripted after bringUp, so this getfile gets no answer and keeps the link
    // Busy for the rest of the test.
    if (stage == "busy") {
        rig.link.getFilesOnSd("/");
        QCOMPARE(rig.link.getState(), PrintLink::Busy);
    }
    // Waits for the getfile to arrive before the refused call is made, so that it cannot be
    // mistaken later for something that call sent.
    QTRY_COMPARE(rig.printer.received.size(), stage == "busy" ? 1 : 0);

    const PrintLink::PrintLinkState before = rig.link.getState();
    QSignalSpy errors(&rig.link, &PrintLink::response_error);
    QSignalSpy state(&rig.link, &PrintLink::stateChanged);
    QSignalSpy waiting(&rig.link, &PrintLink::waitForPreCmd);
    runOperation(rig.link, operation);
    QCOMPARE(errorsWithout(errors), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(state.count(), 0);
    QCOMPARE(waiting.count(), 0);
    QCOMPARE(rig.link.getState(), before);
    // Long enough for a datagram on loopback and far short of the one second after which the
    // pending getfile is due for a retry, so the count of 1 stays valid.
    QTest::qWait(20);
    QCOMPARE(rig.printer.received.size(), stage == "busy" ? 1 : 0);
}

void TestPrintLink::refusedConnectKeepsPrinter()
{
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    FakePrinter other;
    // Refused because the link is already bound. The getfile that follows shows by where it
    // arrives that the target was not half changed to the other printer.
    rig.link.netConnect(other.address(), other.port());
    QCOMPARE(rig.link.devicePort(), rig.printer.port());
    rig.link.getFilesOnSd("/");
    QTRY_COMPARE(rig.printer.texts(), QStringList{"$Velmoria,getfile,1,/"});
    QCOMPARE(other.received.size(), 0);
}

void TestPrintLink::commaInArgumentRefused_data()
{
    // The comma separates the fields of a command, so an argument that contains one would fall
    // apart at the receiver: "a,b" sent with count 1 would read as two fields.
    QTest::addColumn<QString>("operation");
    QTest::newRow("delete a file named a,b") << "delfiles";
    QTest::newRow("print a file with a comma") << "goprint";
    QTest::newRow("name with a comma") << "setname";
    QTest::newRow("folder with a comma") << "getfile";
    QTest::newRow("raw command argument with a comma") << "raw";
}

void TestPrintLink::commaInArgumentRefused()
{
    QFETCH(QString, operation);
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy errors(&rig.link, &PrintLink::response_error);
    QSignalSpy state(&rig.link, &PrintLink::stateChanged);
    // One bad path refuses the whole list; /ok.olk is not sent on its own.
    if (operation == "delfiles")
        rig.link.delFilesOnSd({"/ok.olk", "/a,b.olk"});
    else if (operation == "goprint")
        rig.link.startBuild("a,b.olk");
    else if (operation == "setname")
        rig.link.setOrlinName("Orlin,2");
    else if (operation == "getfile")
        rig.link.getFilesOnSd("/a,b");
    else
        rig.link.sendCmd("delfiles", {"a,b"});
    // No filter for the socket's state reports is needed here: the spy was attached after bringUp,
    // when the socket was already bound.
    QCOMPARE(errors.count(), 1);
    QVERIFY2(errors.at(0).at(0).toString().contains(','), qPrintable(errors.at(0).at(0).toString()));
    QCOMPARE(state.count(), 0);
    QCOMPARE(rig.link.getState(), PrintLink::Ready);
    // The refusal must come before anything is remembered. A pending word would block the next
    // command, and a kept file name would let resumeBuild send the text that was just refused.
    QVERIFY(rig.d->preCmd.isEmpty());
    QVERIFY(!rig.link.canResumeBuild());
    QTest::qWait(20);
    QCOMPARE(rig.printer.received.size(), 0);
}

void TestPrintLink::secondCommandWaits()
{
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    // sendCmd tells of a pending command through waitForPreCmd, which names the word being waited
    // for, here getfile rather than reboot. Operations such as startBuild are stopped earlier,
    // with a message and without this signal, as refusals checks.
    QSignalSpy waiting(&rig.link, &PrintLink::waitForPreCmd);
    rig.link.getFilesOnSd("/");
    rig.link.sendCmd("reboot", {});
    QCOMPARE(waiting.count(), 1);
    QCOMPARE(waiting.at(0).at(0).toString(), QString("getfile"));
    QTest::qWait(20);
    QCOMPARE(rig.printer.texts(), QStringList{"$Velmoria,getfile,1,/"});
}

// ---- replies ----

void TestPrintLink::fileListing_data()
{
    // The count covers the folder field and the names after it, so 3 means "/" and two names.
    // There are three outcomes. With enough fields the names are listed, with too few the wait
    // ends without a list, and with a count that cannot be used the reply is dropped and the
    // command goes on waiting.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("stillWaiting");

    QTest::newRow("folder field, then two names")
        << QByteArray("$Velmoria,getfile,3,/,cube.olk,ring 2.olk") << true << QStringList{"cube.olk", "ring 2.olk"}
        << false;
    QTest::newRow("trailing white space trimmed")
        << QByteArray("$Velmoria,getfile,2,/,cube.olk\r\n") << true << QStringList{"cube.olk"} << false;
    QTest::newRow("count 1 lists nothing") << QByteArray("$Velmoria,getfile,1,/") << true << QStringList() << false;
    QTest::newRow("fields beyond the count ignored")
        << QByteArray("$Velmoria,getfile,2,/,a.olk,b.olk") << true << QStringList{"a.olk"} << false;
    QTest::newRow("count 5 with four fields is short")
        << QByteArray("$Velmoria,getfile,5,/,a.olk,b.olk") << false << QStringList() << false;
    QTest::newRow("no count is short") << QByteArray("$Velmoria,getfile") << false << QStringList() << false;
    // 2147483647 is the largest 32-bit int. Adding the number of leading fields to it would
    // overflow, and a negative sum would pass as a short enough count, so this row guards the
    // length check.
    QTest::newRow("largest count is short, not wrapped")
        << QByteArray("$Velmoria,getfile,2147483647,/,a.olk") << false << QStringList() << false;
    QTest::newRow("negative count dropped") << QByteArray("$Velmoria,getfile,-2,/") << false << QStringList() << true;
    QTest::newRow("count that is no number dropped")
        << QByteArray("$Velmoria,getfile,two,/,a.olk") << false << QStringList() << true;
    // Does not fit in 32 bits, so it is treated like a count that is no number, while the largest
    // value that does fit is merely short.
    QTest::newRow("count past 32 bits dropped")
        << QByteArray("$Velmoria,getfile,99999999999,/,a.olk") << false << QStringList() << true;
}

void TestPrintLink::fileListing()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, listed);
    QFETCH(QStringList, names);
    QFETCH(bool, stillWaiting);

    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy response(&rig.link, &PrintLink::response_getFile);
    QSignalSpy state(&rig.link, &PrintLink::stateChanged);
    // Asks for /models although the replies name "/". The current folder is taken from the request
    // and not from the reply's folder field, and it changes only once a listing has come in.
    rig.link.getFilesOnSd("/models");
    // Already true when the request has been made, before any reply.
    QVERIFY(rig.link.hasInitCurDir());
    QTRY_COMPARE(rig.printer.received.size(), 1);
    deliver(rig, reply);

    QCOMPARE(response.count(), listed ? 1 : 0);
    if (listed) {
        QCOMPARE(response.at(0).at(0).toStringList(), names);
        QCOMPARE(rig.link.getFileNames(), names);
        QCOMPARE(rig.link.getCurSdDir(), QString("/models"));
    } else {
        QVERIFY(rig.link.getFileNames().isEmpty());
        QCOMPARE(rig.link.getCurSdDir(), QString("/"));
    }
    // A dropped reply leaves the word and the requested folder pending, and the one state change
    // is the step to Busy. A listed or short reply adds the step back to Ready, which makes two,
    // and a short one also forgets the requested folder.
    if (stillWaiting) {
        QCOMPARE(rig.link.getState(), PrintLink::Busy);
        QCOMPARE(rig.d->preCmd, QString("getfile"));
        QCOMPARE(rig.d->requestedSdDir, QString("/models"));
        QCOMPARE(state.count(), 1);
    } else {
        QCOMPARE(rig.link.getState(), PrintLink::Ready);
        QVERIFY(rig.d->preCmd.isEmpty());
        QCOMPARE(state.count(), 2);
        if (!listed)
            QVERIFY(rig.d->requestedSdDir.isEmpty());
    }
}

void TestPrintLink::deleteFiles()
{
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    // The count here covers the paths alone, 2 for two paths, while a getfile reply also counts
    // its folder field.
    rig.printer.script("delfiles", {"$Velmoria,delfiles,2,/a.olk,/b.olk"});
    QSignalSpy deleted(&rig.link, &PrintLink::response_delFile);
    rig.link.delFilesOnSd({"/a.olk", "/b.olk"});
    QTRY_COMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toStringList(), (QStringList{"/a.olk", "/b.olk"}));
    QCOMPARE(rig.link.getState(), PrintLink::Ready);

    // A short answer returns to the previous state without a signal.
    rig.printer.script("delfiles", {"$Velmoria,delfiles,3,/a.olk"});
    // The scripted answer announces three paths and carries one.
    rig.link.delFilesOnSd({"/a.olk"});
    // Seen before the answer can be read, so the QTRY_COMPARE below cannot be satisfied by the
    // Ready from before the command.
    QCOMPARE(rig.link.getState(), PrintLink::Busy);
    QTRY_COMPARE(rig.link.getState(), PrintLink::Ready);
    QCOMPARE(deleted.count(), 1);
}

void TestPrintLink::printControl()
{
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    // Follows one print through start, pause, resume and stop on the same link. The steps depend
    // on each other, since an operation is refused unless the one before has brought the link to
    // the right state.
    QSignalSpy goPrint(&rig.link, &PrintLink::response_goPrint);
    QSignalSpy goPause(&rig.link, &PrintLink::response_goPause);
    QSignalSpy goStop(&rig.link, &PrintLink::response_goStop);
    QSignalSpy progress(&rig.link, &PrintLink::buildProgressChanged);

    rig.printer.script("goprint", {"$Velmoria,goprint,1,printed"});
    rig.link.startBuild("cube.olk");
    QTRY_COMPARE(goPrint.count(), 1);
    QCOMPARE(goPrint.at(0).at(0).value<PrintLink::GoPrintAckCode>(), PrintLink::Succeed);
    QCOMPARE(rig.link.getState(), PrintLink::Building);
    QVERIFY(rig.link.canResumeBuild());
    QCOMPARE(rig.link.getCurBuildFileName(), QString("cube.olk"));

    rig.printer.script("gopause", {"$Velmoria,gopause,1,ok"});
    rig.link.pauseBuild();
    QTRY_COMPARE(goPause.count(), 1);
    QCOMPARE(goPause.at(0).at(0).toBool(), true);
    QCOMPARE(rig.link.getState(), PrintLink::Paused);

    // Resuming sends goprint again with the remembered file name, so the script from the start of
    // the test answers it and "printed" leads back to Building.
    rig.link.resumeBuild();
    QTRY_COMPARE(goPrint.count(), 2);
    QCOMPARE(rig.link.getState(), PrintLink::Building);

    rig.printer.script("gostop", {"$Velmoria,gostop,1,ok"});
    rig.link.stopBuild();
    // The file to resume is given up in the call itself, before the printer has agreed to stop.
    QVERIFY(!rig.link.canResumeBuild());
    QTRY_COMPARE(goStop.count(), 1);
    QCOMPARE(goStop.at(0).at(0).toBool(), true);
    QCOMPARE(rig.link.getState(), PrintLink::Ready);
    // The single progress signal of the whole sequence comes from the stop and carries -1;
    // starting, pausing and resuming emit none.
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.at(0).at(0).toInt(), -1);
    QCOMPARE(rig.printer.texts(), (QStringList{"$Velmoria,goprint,1,cube.olk", "$Velmoria,gopause",
                                               "$Velmoria,goprint,1,cube.olk", "$Velmoria,gostop"}));
}

void TestPrintLink::printControlFailures()
{
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy goPrint(&rig.link, &PrintLink::response_goPrint);
    QSignalSpy state(&rig.link, &PrintLink::stateChanged);
    // A start the printer turns down goes to Busy and back to Ready, two state changes, and the
    // next start is allowed again.
    rig.printer.script("goprint", {"$Velmoria,goprint,1,fileerr"});
    rig.link.startBuild("missing.olk");
    QTRY_COMPARE(goPrint.count(), 1);
    QCOMPARE(goPrint.at(0).at(0).value<PrintLink::GoPrintAckCode>(), PrintLink::Err_FileNotFound);
    QCOMPARE(state.count(), 2);
    QCOMPARE(rig.link.getState(), PrintLink::Ready);
    QCOMPARE(rig.d->previousState, PrintLink::Ready);

    rig.printer.script("goprint", {"$Velmoria,goprint,1,printingerr"});
    rig.link.startBuild("cube.olk");
    QTRY_COMPARE(goPrint.count(), 2);
    QCOMPARE(goPrint.at(1).at(0).value<PrintLink::GoPrintAckCode>(), PrintLink::Err_Building);

    // An answer word the client does not know leaves it Busy with nothing pending.
    rig.printer.script("goprint", {"$Velmoria,goprint,1,maybe"});
    rig.link.startBuild("cube.olk");
    // Waits for preCmd because nothing else marks the end here: an unknown answer word brings
    // neither response_goPrint nor a state change.
    QTRY_VERIFY(rig.d->preCmd.isEmpty());
    QCOMPARE(rig.link.getState(), PrintLink::Busy);
    QCOMPARE(goPrint.count(), 2);

    // A paused print that cannot be paused goes back to printing.
    Rig printing;
    bringToBuilding(printing);
    if (QTest::currentTestFailed())
        return;
    // "err" sends the link back to previousState, which is Building because that was the state
    // when the pause was asked for.
    printing.printer.script("gopause", {"$Velmoria,gopause,1,err"});
    QSignalSpy goPause(&printing.link, &PrintLink::response_goPause);
    printing.link.pauseBuild();
    QTRY_COMPARE(goPause.count(), 1);
    QCOMPARE(goPause.at(0).at(0).toBool(), false);
    QCOMPARE(printing.link.getState(), PrintLink::Building);
}

void TestPrintLink::statusReports_data()
{
    // stateChanges counts signals, so 0 says that the report left the state alone. stored tells
    // whether the fields of the report end up in getBuildInfo().
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("stateChanges");
    QTest::addColumn<int>("progress"); // -2: no progress signal
    QTest::addColumn<bool>("stored");

    QTest::newRow("print while ready") << "ready" << statusReport("print") << int(PrintLink::Building) << 1 << 42
                                       << true;
    QTest::newRow("pause while printing") << "building" << statusReport("pause") << int(PrintLink::Paused) << 1
                                          << 42 << true;
    // finish and stop signal -1 instead of the 42 that the report carries.
    QTest::newRow("finish while ready changes no state")
        << "ready" << statusReport("finish") << int(PrintLink::Ready) << 0 << -1 << true;
    QTest::newRow("stop while printing") << "building" << statusReport("stop") << int(PrintLink::Ready) << 1 << -1
                                         << true;
    QTest::newRow("other state word: progress only")
        << "building" << statusReport("heating") << int(PrintLink::Building) << 0 << 42 << true;
    QTest::newRow("progress that is no number reads 0")
        << "building" << statusReport("print", 11, "lots") << int(PrintLink::Building) << 0 << 0 << true;
    // One value short of eleven. Nothing is stored or signalled as progress, and the link falls
    // back from Building to its previousState, which is Ready after bringToBuilding.
    QTest::newRow("ten texts: back to the previous state")
        << "building" << statusReport("print", 10) << int(PrintLink::Ready) << 1 << -2 << false;
    QTest::newRow("count 11 with ten texts is short")
        << "building"
        << QByteArray("$Velmoria,updata,11,print,cube.olk,300,42,126,00:12,01:40,3.5,standard,1.2")
        << int(PrintLink::Ready) << 1 << -2 << false;
    // Without a usable count the report is dropped and the link stays Building, unlike the two
    // short reports above, which send it back to Ready.
    QTest::newRow("no count: nothing") << "building" << QByteArray("$Velmoria,updata") << int(PrintLink::Building)
                                       << 0 << -2 << false;
    QTest::newRow("count that is no number dropped")
        << "building" << QByteArray("$Velmoria,updata,x,print,a,1,2,3,4,5,6,7,8,9") << int(PrintLink::Building) << 0
        << -2 << false;
}

void TestPrintLink::statusReports()
{
    QFETCH(QString, stage);
    QFETCH(QByteArray, report);
    QFETCH(int, state);
    QFETCH(int, stateChanges);
    QFETCH(int, progress);
    QFETCH(bool, stored);

    Rig rig;
    if (stage == "ready")
        bringUp(rig.printer, rig.link);
    else
        bringToBuilding(rig);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy states(&rig.link, &PrintLink::stateChanged);
    QSignalSpy info(&rig.link, &PrintLink::buildInfoUpdated);
    QSignalSpy progressSpy(&rig.link, &PrintLink::buildProgressChanged);
    // No command is pending at this point: a status report is taken whenever the printer sends
    // one.
    deliver(rig, report);
    QCOMPARE(int(rig.link.getState()), state);
    QCOMPARE(states.count(), stateChanges);
    QCOMPARE(info.count(), stored ? 1 : 0);
    QCOMPARE(progressSpy.count(), progress == -2 ? 0 : 1);
    // -2 cannot be mistaken for a reported value, since the table also uses -1 and 0 as real
    // progress.
    if (progress != -2)
        QCOMPARE(progressSpy.at(0).at(0).toInt(), progress);
    const OrlinBuildInfo buildInfo = rig.link.getBuildInfo();
    if (stored) {
        QCOMPARE(buildInfo.fileName, QString("cube.olk"));
        QCOMPARE(buildInfo.totalLayers, QString("300"));
        QCOMPARE(buildInfo.layer, QString("126"));
        QCOMPARE(buildInfo.time, QString("00:12"));
        QCOMPARE(buildInfo.totalTime, QString("01:40"));
        QCOMPARE(buildInfo.resinUsed, QString("3.5"));
        QCOMPARE(buildInfo.resinType, QString("standard"));
        QCOMPARE(buildInfo.cost, QString("1.2"));
        QCOMPARE(buildInfo.thickness, QString("0.05"));
    } else {
        QVERIFY(buildInfo.state.isEmpty());
    }
    // A print reported only by the printer gives nothing to resume.
    QCOMPARE(rig.link.canResumeBuild(), stage != "ready");
}

void TestPrintLink::parameters()
{
    Rig rig;
    bringToBuilding(rig);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy updated(&rig.link, &PrintLink::buildControlUpdated);
    // The eight values arrive in the order checked below: bottom layers 4, bottom time 30.5,
    // normal time 8, off time 1.5, rising height 6, rising speed 120, retract speed 150 and power
    // 230.
    rig.printer.script("getpara", {"$Velmoria,getpara,8,4,30.5,8,1.5,6,120,150,230"});
    rig.link.getBuildPara();
    QTRY_COMPARE(updated.count(), 1);
    OrlinBuildControl control = rig.link.getBuildControl();
    QCOMPARE(control.exposeBottomLayers, 4);
    QCOMPARE(control.exposeBottomTime, 30.5f);
    QCOMPARE(control.exposeNormalTime, 8.0f);
    QCOMPARE(control.exposeOffTime, 1.5f);
    QCOMPARE(control.risingHeight, 6.0f);
    QCOMPARE(control.risingSpeed, 120.0f);
    QCOMPARE(control.retractSpeed, 150.0f);
    QCOMPARE(control.uvPower, 230);
    QCOMPARE(rig.link.getState(), PrintLink::Building);

    // A short parameter reply is ignored; the command stays Busy until its answer or a heart.
    rig.printer.script("getpara", {"$Velmoria,getpara,8,4,30.5"});
    // The scripted reply announces eight values and carries two, so neither buildControlUpdated
    // nor a state change follows. The test has to wait for preCmd to empty instead.
    rig.link.getBuildPara();
    QTRY_VERIFY(rig.d->preCmd.isEmpty());
    QCOMPARE(updated.count(), 1);
    QCOMPARE(rig.link.getState(), PrintLink::Busy);
    // A status report also leads out of Busy: its word "print" sets Building directly.
    deliver(rig, statusReport("print"));
    QCOMPARE(rig.link.getState(), PrintLink::Building);

    OrlinBuildControl wanted = control;
    wanted.exposeNormalTime = 9;
    // After a refusal buildControlUpdated is still emitted, but getBuildControl() keeps the 8 read
    // from the printer. The wanted 9 is taken over only after the OK further down, whose upper
    // case counts the same as "ok".
    rig.printer.script("setpara", {"$Velmoria,setpara,1,err"});
    rig.link.setBuildPara(wanted);
    QTRY_COMPARE(updated.count(), 2);
    QCOMPARE(rig.link.getBuildControl().exposeNormalTime, 8.0f);
    QCOMPARE(rig.link.getState(), PrintLink::Building);

    rig.printer.script("setpara", {"$Velmoria,setpara,1,OK"});
    rig.link.setBuildPara(wanted);
    QTRY_COMPARE(updated.count(), 3);
    QCOMPARE(rig.link.getBuildControl().exposeNormalTime, 9.0f);
    QCOMPARE(rig.link.getState(), PrintLink::Building);
}

void TestPrintLink::previousStateSwap()
{
    Rig rig;
    bringToPaused(rig);
    if (QTest::currentTestFailed())
        return;
    // The starting pair is Paused with Building behind it. A parameter answer returns to
    // previousState and stores the state it leaves, which is harmless after Busy but resumes
    // Building here although nobody asked for it.
    QCOMPARE(rig.d->previousState, PrintLink::Building);
    // A late parameter answer while not Busy swaps the two states.
    deliver(rig, "$Velmoria,setpara,1,ok");
    QCOMPARE(rig.link.getState(), PrintLink::Building);
    QCOMPARE(rig.d->previousState, PrintLink::Paused);
}

void TestPrintLink::renamePrinter_data()
{
    // The printer answers with a verdict and not with a name. The name expected is either "Bench
    // 2" from the request or "Orlin-7" from the handshake.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("succeed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("state");
    QTest::newRow("ok takes the new name") << QByteArray("$Velmoria,setname,1,ok") << true << "Bench 2"
                                           << int(PrintLink::Ready);
    QTest::newRow("err keeps the name") << QByteArray("$Velmoria,setname,1,err") << false << "Orlin-7"
                                        << int(PrintLink::Ready);
    // Any word but ok or err still emits response_setName with false, yet the link does not leave
    // Busy.
    QTest::newRow("other word keeps the name and Busy")
        << QByteArray("$Velmoria,setname,1,later") << false << "Orlin-7" << int(PrintLink::Busy);
}

void TestPrintLink::renamePrinter()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, succeed);
    QFETCH(QString, name);
    QFETCH(int, state);
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    rig.printer.script("setname", {reply});
    QSignalSpy renamed(&rig.link, &PrintLink::response_setName);
    rig.link.setOrlinName("Bench 2");
    // Also waits in the row that stays Busy, where the signal is the only sign that the reply was
    // handled.
    QTRY_COMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0).at(0).toBool(), succeed);
    QCOMPARE(renamed.at(0).at(1).toString(), name);
    QCOMPARE(rig.link.OrlinName(), name);
    QCOMPARE(int(rig.link.getState()), state);
}

void TestPrintLink::zMoves_data()
{
    // replies is the number of response_setZ signals expected, not the number of datagrams; the
    // printer answers once in the three rows.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("replies");
    QTest::addColumn<bool>("succeed");
    QTest::newRow("ok") << QByteArray("$Velmoria,setZ,1,ok") << 1 << true;
    // Written setz on purpose of the comparison: the command goes out as setZ, and the case of the
    // answering word must not matter.
    QTest::newRow("err") << QByteArray("$Velmoria,setz,1,err") << 1 << false;
    QTest::newRow("neither") << QByteArray("$Velmoria,setZ,1,moving") << 0 << false;
}

void TestPrintLink::zMoves()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, replies);
    QFETCH(bool, succeed);
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    rig.printer.script("setZ", {reply});
    QSignalSpy moved(&rig.link, &PrintLink::response_setZ);
    rig.link.MoveToPos(10.5f);
    // The signal cannot be waited for, because the row with an unknown word has none; preCmd
    // empties in all three.
    QTRY_VERIFY(rig.d->preCmd.isEmpty());
    QCOMPARE(moved.count(), replies);
    if (replies)
        QCOMPARE(moved.at(0).at(0).toBool(), succeed);
    // An unknown word ends the wait for an answer but not the Busy state, as with goprint in
    // printControlFailures.
    QCOMPARE(rig.link.getState(), replies ? PrintLink::Ready : PrintLink::Busy);
}

void TestPrintLink::disconnect()
{
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy disconnected(&rig.link, &PrintLink::netDisconnected);
    // A refused unconnect returns to Ready with the printer still bound, and that is what permits
    // the second attempt below.
    rig.printer.script("unconnect", {"$Velmoria,unconnect,1,err"});
    rig.link.netDisConnect();
    QTRY_COMPARE(disconnected.count(), 1);
    QCOMPARE(disconnected.at(0).at(0).toBool(), false);
    QCOMPARE(rig.link.getState(), PrintLink::Ready);

    rig.printer.script("unconnect", {"$Velmoria,unconnect,1,ok"});
    rig.link.netDisConnect();
    QTRY_COMPARE(disconnected.count(), 2);
    QCOMPARE(disconnected.at(1).at(0).toBool(), true);
    QCOMPARE(rig.link.getState(), PrintLink::OffLine);
}

void TestPrintLink::wordsInAnyCase()
{
    Rig rig;
    QVERIFY(rig.printer.isBound());
    // The script is found by the client's own "shake", while the reply comes back in capitals.
    // Only the command word is compared without case; the name has to keep its capitals.
    rig.printer.script("shake", {"$Velmoria,SHAKE,1,Big Orlin"});
    QSignalSpy connected(&rig.link, &PrintLink::netConnected);
    rig.link.netConnect(rig.printer.address(), rig.printer.port());
    QTRY_COMPARE(connected.count(), 1);
    QCOMPARE(rig.link.OrlinName(), QString("Big Orlin"));

    rig.printer.script("goprint", {"$Velmoria,GoPrint,1,Printed"});
    rig.link.startBuild("cube.olk");
    QTRY_COMPARE(rig.link.getState(), PrintLink::Building);
    // The spaces around the word and the line break are trimmed before it is compared. A heart
    // also ends a print on the client's side, taking Building to Ready.
    deliver(rig, "$Velmoria, Heart \n");
    QCOMPARE(rig.link.getState(), PrintLink::Ready);
}

void TestPrintLink::heartEndsWait()
{
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    // One second shrinks to 50 ms, well inside the 300 ms waited below, so a retry that had not
    // been called off would be seen. It has to be set before the command is sent, since that
    // starts the timer.
    rig.d->timeoutDivisor = 20;
    QSignalSpy timeout(&rig.link, &PrintLink::hasTimeout);
    QSignalSpy errors(&rig.link, &PrintLink::response_error);
    QSignalSpy listed(&rig.link, &PrintLink::response_getFile);
    rig.link.getFilesOnSd("/");
    // A heart names no command, yet it clears whichever one is pending and takes Busy to Ready.
    deliver(rig, "$Velmoria,heart");
    QCOMPARE(rig.link.getState(), PrintLink::Ready);
    QVERIFY(rig.d->preCmd.isEmpty());
    // No retry and no time-out follow; the late answer is still taken.
    QTest::qWait(300);
    QCOMPARE(timeout.count(), 0);
    QCOMPARE(errorsWithout(errors), QStringList());
    QCOMPARE(rig.printer.received.size(), 1);
    deliver(rig, "$Velmoria,getfile,2,/,late.olk");
    QCOMPARE(listed.count(), 1);
    QCOMPARE(rig.link.getFileNames(), QStringList{"late.olk"});
}

void TestPrintLink::tagAloneKeepsWaiting()
{
    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    rig.d->timeoutDivisor = 20;
    QSignalSpy errors(&rig.link, &PrintLink::response_error);
    rig.link.getFilesOnSd("/");
    // The first datagram has the tag but no word, the second has no tag. Neither may count as an
    // answer, so the word, the Busy state and the running retry timer must all survive both.
    deliver(rig, "$Velmoria");
    deliver(rig, "not a reply");
    QCOMPARE(rig.d->preCmd, QString("getfile"));
    QCOMPARE(rig.link.getState(), PrintLink::Busy);
    // Its retries go on.
    QTRY_VERIFY(errorsWithout(errors).contains("第1次重发 getfile"));
}

// ---- retries and time-out ----

void TestPrintLink::retriesThenTimeout_data()
{
    // setZ comes with two limits under one word: homing and a move to a height get a minute,
    // setting the zero gets a second. The limit therefore follows from the operation and cannot be
    // looked up by the word alone.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("ms");
    QTest::newRow("getfile, one second") << "getfile" << "getfile" << 1000;
    QTest::newRow("to zero, one second") << "tozero" << "setZ" << 1000;
    QTest::newRow("homing, one minute") << "home" << "setZ" << 60000;
    QTest::newRow("move, one minute") << "z 10.5" << "setZ" << 60000;
}

void TestPrintLink::retriesThenTimeout()
{
    QFETCH(QString, operation);
    QFETCH(QString, word);
    QFETCH(int, ms);

    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    // One minute becomes 60 ms, one second 1 ms.
    rig.d->timeoutDivisor = 1000;
    QSignalSpy timeout(&rig.link, &PrintLink::hasTimeout);
    QSignalSpy errors(&rig.link, &PrintLink::response_error);
    QSignalSpy state(&rig.link, &PrintLink::stateChanged);
    runOperation(rig.link, operation);
    QTRY_COMPARE(timeout.count(), 1);
    QCOMPARE(timeout.at(0).at(0).toString(), word);
    // The signal reports the undivided limit, 60000 for a move, although the test waited on 60 ms.
    QCOMPARE(timeout.at(0).at(1).toInt(), ms);
    // Four numbered retries follow the first send, which makes the five datagrams counted below.
    QCOMPARE(errorsWithout(errors), (QStringList{"第1次重发 " + word, "第2次重发 " + word, "第3次重发 " + word,
                                                 "第4次重发 " + word}));
    // A time-out goes to OffLine and not back to previousState, which still holds the Ready from
    // before the command.
    QCOMPARE(rig.link.getState(), PrintLink::OffLine);
    QCOMPARE(rig.d->previousState, PrintLink::Ready);
    QCOMPARE(state.count(), 2);
    QVERIFY(rig.d->preCmd.isEmpty());
    // Polled, because the last datagrams may still be on their way when the time-out is signalled.
    QTRY_COMPARE(rig.printer.received.size(), 5);
    // A retry has to repeat the first text byte for byte. qAsConst keeps the range loop from
    // detaching the list.
    for (const QByteArray &datagram : qAsConst(rig.printer.received))
        QCOMPARE(datagram, rig.printer.received.first());
}

void TestPrintLink::heartAfterTimeout()
{
    Rig rig;
    QVERIFY(rig.printer.isBound());
    // Set before netConnect, because the wait for the shake answer starts in that call.
    rig.d->timeoutDivisor = 1000;
    QSignalSpy timeout(&rig.link, &PrintLink::hasTimeout);
    rig.link.netConnect(rig.printer.address(), rig.printer.port());
    QTRY_COMPARE(timeout.count(), 1);
    QCOMPARE(timeout.at(0).at(0).toString(), QString("shake"));
    QCOMPARE(rig.link.getState(), PrintLink::OffLine);
    QTRY_COMPARE(rig.printer.received.size(), 5);
    // The printer's address outlives the time-out, so a heart from it is still accepted and takes
    // the link from OffLine to Ready without a new shake.
    deliver(rig, "$Velmoria,heart");
    QCOMPARE(rig.link.getState(), PrintLink::Ready);
}

// ---- who may answer ----

void TestPrintLink::strangersIgnored_data()
{
    QTest::addColumn<QString>("strangerAddress");
    QTest::newRow("another loopback host") << "127.0.0.2";
    QTest::newRow("IPv6 loopback") << "::1";
}

void TestPrintLink::strangersIgnored()
{
    QFETCH(QString, strangerAddress);
    FakePrinter stranger{QHostAddress(strangerAddress)};
    if (!stranger.isBound())
        QSKIP(qPrintable("cannot bind " + strangerAddress));

    Rig rig;
    bringUp(rig.printer, rig.link);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy state(&rig.link, &PrintLink::stateChanged);
    QSignalSpy info(&rig.link, &PrintLink::buildInfoUpdated);
    QSignalSpy renamed(&rig.link, &PrintLink::response_setName);
    // Left unanswered on purpose of the wait: with getfile pending, the stranger's listing would
    // be taken if the sender's address were not compared.
    rig.link.getFilesOnSd("/");
    QCOMPARE(state.count(), 1);

    // Returns whether the datagram reached the client's socket, which tells a datagram that was
    // ignored from one that never arrived. As in deliverFrom, the client's own handler has run by
    // the time the spy has fired.
    const auto strangerSends = [&](const QByteArray &datagram) {
        QSignalSpy read(&rig.d->socket, &QUdpSocket::readyRead);
        // The target has to be in the stranger's own address family, since a socket bound to ::1
        // cannot send to 127.0.0.1.
        const QHostAddress to = stranger.address().protocol() == QAbstractSocket::IPv6Protocol
            ? QHostAddress(QHostAddress::LocalHostIPv6)
            : QHostAddress(QHostAddress::LocalHost);
        stranger.sendTo(datagram, to, rig.d->socket.localPort());
        return read.wait(2000) || !read.isEmpty();
    };
    // Only the first datagram may lead to a skip. Once it has arrived, the path is known to work,
    // and a later one that goes missing is a failure.
    if (!strangerSends("$Velmoria,heart"))
        QSKIP("the client socket does not take datagrams from this address family");
    // Accepting any of these would leave a mark checked below: the report would set Building and
    // emit buildInfoUpdated, the listing would fill getFileNames(), and the setname answer would
    // emit response_setName.
    QVERIFY(strangerSends(statusReport("print")));
    QVERIFY(strangerSends("$Velmoria,getfile,2,/,evil.olk"));
    QVERIFY(strangerSends("$Velmoria,setname,1,ok"));

    QCOMPARE(rig.link.getState(), PrintLink::Busy);
    QCOMPARE(rig.d->preCmd, QString("getfile"));
    QCOMPARE(state.count(), 1);
    QCOMPARE(info.count(), 0);
    QCOMPARE(renamed.count(), 0);
    QVERIFY(rig.link.getFileNames().isEmpty());
    QCOMPARE(rig.link.OrlinName(), QString("Orlin-7"));

    // The printer itself is still heard.
    deliver(rig, "$Velmoria,getfile,2,/,cube.olk");
    QCOMPARE(rig.link.getFileNames(), QStringList{"cube.olk"});
}

void TestPrintLink::mappedAddressAccepted()
{
    Rig rig;
    QVERIFY(rig.printer.isBound());
    rig.printer.script("shake", {"$Velmoria,shake,1,Mapped"});
    QSignalSpy connected(&rig.link, &PrintLink::netConnected);
    rig.link.netConnect(QHostAddress("::ffff:127.0.0.1"), rig.printer.port());
    // Separates two cases: if the shake does not even reach the printer, the machine cannot send
    // to such an address and the test is skipped. If it does, a client that turns the answer down
    // fails the check below.
    if (!QTest::qWaitFor([&] { return !rig.printer.received.isEmpty(); }, 2000))
        QSKIP("no dual-stack socket here");
    QTRY_COMPARE(connected.count(), 1);
    QCOMPARE(rig.link.getState(), PrintLink::Ready);
}

// Runs the tests under a QCoreApplication, which gives the sockets, timers and queued calls their
// event loop without needing a display.
QTEST_GUILESS_MAIN(TestPrintLink)
#include "tst_printlink.moc"
