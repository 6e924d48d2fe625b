/*
 * Forwards the public calls to the private object behind d, which owns the socket, the states and
 * the upload. An operation returns as soon as its datagram is sent or refused, and the private
 * object emits the outcome later on this object. The getters read the private fields directly, so
 * they show what the latest replies left there and cause no network traffic.
 */
#include "printlink.h"
#include "printlink_p.h"

#include <QEvent>
#include <QThread>

PrintLink::PrintLink(QObject *parent)
    : QObject(parent)
    , d(new PrintLinkPrivate(this))
{
    // A queued connection copies its arguments through the meta-type system, so these types are
    // registered before a signal can carry them to another thread.
    qRegisterMetaType<PrintLink::PrintLinkState>();
    qRegisterMetaType<PrintLink::GoPrintAckCode>();
    qRegisterMetaType<PrintLink::MoveType>();
    qRegisterMetaType<OrlinBuildInfo>();
    qRegisterMetaType<OrlinBuildControl>();
}

PrintLink::~PrintLink()
{
    // The private object is created without a QObject parent, so nothing else deletes it.
    delete d;
}

bool PrintLink::event(QEvent *event)
{
    // Qt delivers this event while the object still belongs to its old thread, so the id logged is
    // that of the thread being left.
    if (event->type() == QEvent::ThreadChange)
        qCDebug(lcPrintLink) << "PrintLink ThreadChange: " << QThread::currentThreadId();
    return QObject::event(event);
}

void PrintLink::netConnect(const QHostAddress &addr, quint16 port) { d->netConnect(addr, port); }
void PrintLink::netDisConnect() { d->netDisConnect(); }
void PrintLink::getFilesOnSd(const QString &dir) { d->getFilesOnSd(dir); }
void PrintLink::delFilesOnSd(const QStringList &paths) { d->delFilesOnSd(paths); }
void PrintLink::sendFileToSd(const QString &localFilePath, const QString &targetFilePath)
{
    d->sendFileToSd(localFilePath, targetFilePath);
}
void PrintLink::cancelSendFile(bool keepTempFileForRestart) { d->cancelSendFile(keepTempFileForRestart); }
void PrintLink::startBuild(const QString &file) { d->startBuild(file); }
void PrintLink::pauseBuild() { d->pauseBuild(); }
void PrintLink::resumeBuild() { d->resumeBuild(); }
void PrintLink::stopBuild() { d->stopBuild(); }
void PrintLink::getBuildPara() { d->getBuildPara(); }
void PrintLink::setBuildPara(const OrlinBuildControl &control) { d->setBuildPara(control); }
// The 0 is a filler: moveZ reads the height for MoveTo alone.
void PrintLink::MoveToHome() { d->moveZ(Homing, 0); }
void PrintLink::setToZero() { d->moveZ(SetZero, 0); }
void PrintLink::MoveToPos(float z) { d->moveZ(MoveTo, z); }
void PrintLink::setOrlinName(const QString &name) { d->setOrlinName(name); }
void PrintLink::sendCmd(const QString &cmd, const QStringList &args) { d->sendCmd(cmd, args); }
void PrintLink::setInfoSize(int packageSize, int groupSize) { d->setInfoSize(packageSize, groupSize); }
void PrintLink::getMachineInfo() {}
void PrintLink::toString(char cmd, char ack, QString &strCmd, QString &strAck) { d->toString(cmd, ack, strCmd, strAck); }

QString PrintLink::OrlinName() const { return d->deviceName; }
QHostAddress PrintLink::deviceAddr() { return d->deviceAddress; }
quint16 PrintLink::devicePort() { return d->devicePort; }
PrintLink::PrintLinkState PrintLink::getState() { return d->state; }
OrlinBuildInfo PrintLink::getBuildInfo() { return d->buildInfo; }
OrlinBuildControl PrintLink::getBuildControl() { return d->buildControl; }
QString PrintLink::getCurBuildFileName() const { return d->curBuildFileName; }
// Looks at the remembered file name and not at the state, so resumeBuild can still refuse when the
// client is not Paused.
bool PrintLink::canResumeBuild() { return !d->curBuildFileName.isEmpty(); }
QString PrintLink::getCurSdDir() { return d->curSdDir; }
bool PrintLink::hasInitCurDir() { return d->curDirInitialised; }
// Refers to the live list, which the next directory listing or finished upload changes; copy it to
// keep a snapshot.
const QStringList &PrintLink::getFileNames() const { return d->fileNames; }
QString PrintLink::curFileNameForSending() { return d->downloader->targetFilePath; }
int PrintLink::groupSize() { return d->downloader->groupSize; }
int PrintLink::packageSize() { return d->downloader->packageSize; }
