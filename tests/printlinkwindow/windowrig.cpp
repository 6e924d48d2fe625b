/*
 * Stands in for a printer and for the user while a test drives a real PrintLinkWindow. PrinterStub
 * answers text commands from its folders map, which uploads also fill, so a file the window sends
 * appears in later listings. The settings must be in place before the window is built:
 * useSettingsIn() comes first, then seed() with the stubs, then open(). The other helpers find
 * widgets by object name and read or select rows through their models.
 */
#include "windowrig.h"

#include "deviceitem.h"
#include "filenameitem.h"

#include <QListView>
#include <QSettings>

PrinterStub::PrinterStub(const QString &printerName, const QHostAddress &address, quint16 port)
    : name(printerName)
    , printer(address, port)
    , storage(printer)
{
    // Text commands are answered here, upload packets by the storage side.
    const auto upload = printer.responder;
    // The responder in place is copied before it is replaced, because datagrams without a leading
    // dollar sign still go to it. The lambda captures this, so the stub must stay at one address.
    printer.responder = [this, upload](const QByteArray &datagram) {
        return datagram.startsWith('$') ? answer(datagram) : upload(datagram);
    };
    QObject::connect(&storage, &UploadPrinter::packetReceived, &storage, [this](quint8 command) {
        if (command == 13) {
            const QFileInfo target(storage.targetPath);
            // A target of /jobs/a.txt adds a.txt under /jobs; sending it again leaves the listing
            // unchanged.
            QStringList &folder = folders[target.path()];
            if (!folder.contains(target.fileName()))
                folder << target.fileName();
        }
    });
}

QStringList PrinterStub::commands() const
{
    return printer.texts().mid(m_seen);
}

void PrinterStub::clearCommands()
{
    m_seen = printer.texts().size();
}

QList<QByteArray> PrinterStub::answer(const QByteArray &datagram)
{
    if (!answering)
        return {};
    // Field 1 is the command word, field 2 is skipped and arguments start at field 3:
    // $x,getfile,1,/jobs gives getfile and /jobs. Short input yields an empty word or list.
    const QStringList fields = QString::fromLocal8Bit(datagram).split(QLatin1Char(','));
    const QString word = fields.value(1);
    const QStringList args = fields.mid(3);
    // Puts the number of values before them, so shake for a stub named P is answered with
    // $Velmoria,shake,1,P.
    const auto reply = [&](const QStringList &values) {
        QString text = QStringLiteral("$Velmoria,") + word;
        if (!values.isEmpty())
            text += QStringLiteral(",%1,").arg(values.size()) + values.join(QLatin1Char(','));
        return QList<QByteArray>{text.toLocal8Bit()};
    };
    if (word == QLatin1String("shake"))
        return reply({name});
    if (word == QLatin1String("getfile")) {
        const QString dir = args.value(0);
        // The folder itself comes first and is counted: /jobs with two files replies with 3
        // values. An unknown folder is answered like an empty one.
        return reply(QStringList{dir} + folders.value(dir));
    }
    if (word == QLatin1String("delfiles")) {
        for (const QString &path : args) {
            const QFileInfo file(path);
            folders[file.path()].removeAll(file.fileName());
        }
        return reply(args);
    }
    if (word == QLatin1String("goprint"))
        return reply({QStringLiteral("printed")});
    if (word == QLatin1String("getpara"))
        return reply({"5", "2.5", "1.5", "1", "6", "3", "4", "80"});
    if (word == QLatin1String("gopause") || word == QLatin1String("gostop") || word == QLatin1String("unconnect")
        || word == QLatin1String("setpara") || word == QLatin1String("setname"))
        return reply({QStringLiteral("ok")});
    return {};
}

QMessageBox::StandardButton ScriptedPrompts::question(QWidget *, const QString &title, const QString &text,
                                                      QMessageBox::StandardButtons, QMessageBox::StandardButton)
{
    return next(title, text);
}

QMessageBox::StandardButton ScriptedPrompts::warning(QWidget *, const QString &title, const QString &text,
                                                     QMessageBox::StandardButtons, QMessageBox::StandardButton)
{
    return next(title, text);
}

QMessageBox::StandardButton ScriptedPrompts::next(const QString &title, const QString &text)
{
    // Recorded before an answer is taken, so unscripted questions are kept too.
    m_script.titles << title;
    m_script.texts << text;
    // An unscripted question is cancelled, as Escape would.
    return m_script.answers.isEmpty() ? QMessageBox::Cancel : m_script.answers.takeFirst();
}

namespace WindowRig {

void useSettingsIn(const QString &folder)
{
    QCoreApplication::setOrganizationName(QStringLiteral("OrlindeskTests"));
    QCoreApplication::setApplicationName(QStringLiteral("printlinkwindow"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Existing QSettings objects are not affected by setPath(), so this has to run before one is
    // created.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void seed(const QList<const PrinterStub *> &printers, const QString &currentDir)
{
    QSettings settings;
    // Without this, entries of a longer earlier device list would stay in the store.
    settings.remove(QStringLiteral("PrintLinkWindow"));
    settings.remove(QStringLiteral("OrlinNetFileDownloader"));
    settings.beginGroup(QStringLiteral("PrintLinkWindow"));
    settings.setValue(QStringLiteral("CurrentDir"), currentDir);
    settings.beginWriteArray(QStringLiteral("DeviceList"));
    for (int i = 0; i < printers.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("deviceAddr"), printers.at(i)->printer.address().toString());
        settings.setValue(QStringLiteral("devicePort"), printers.at(i)->printer.port());
    }
    settings.endArray();
    settings.endGroup();
}

std::unique_ptr<PrintLinkWindow> open(PromptScript &script)
{
    auto window = std::make_unique<PrintLinkWindow>();
    // The script is held by reference and must outlive the window. Questions asked in the window's
    // constructor would come before it is installed.
    window->setPrompts(std::make_unique<ScriptedPrompts>(script));
    return window;
}

QAbstractButton *button(const PrintLinkWindow &window, const char *name)
{
    return part<QAbstractButton>(window, name);
}

QListView *list(const PrintLinkWindow &window, const char *name)
{
    return part<QListView>(window, name);
}

QString status(const PrintLinkWindow &window)
{
    return part<QStatusBar>(window, "statusbar")->currentMessage();
}

namespace {

QString entryName(const QModelIndex &index)
{
    // Null when the row does not hold a FileNameItem pointer; its plain text is the name then.
    const FileNameItem *item = index.data().value<FileNameItem *>();
    return item ? item->m_fileName : index.data().toString();
}

} // namespace

QStringList names(const QListView *view)
{
    QStringList out;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        out << entryName(view->model()->index(row, 0, view->rootIndex()));
    return out;
}

QStringList deviceTexts(const PrintLinkWindow &window)
{
    QStringList out;
    // Relies on device() giving null for the row after the last one.
    for (int row = 0; DeviceItem *item = device(window, row); ++row)
        out << item->text();
    return out;
}

DeviceItem *device(const PrintLinkWindow &window, int row)
{
    return list(window, "listView_devices")->model()->index(row, 0).data().value<DeviceItem *>();
}

PrintLink *client(const PrintLinkWindow &window, int row)
{
    DeviceItem *item = device(window, row);
    return item ? item->m_printLink : nullptr;
}

bool pick(QListView *view, const QStringList &entries)
{
    QItemSelectionModel *selection = view->selectionModel();
    selection->clearSelection();
    for (const QString &name : entries) {
        QModelIndex found;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()) && !found.isValid(); ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            if (entryName(index) == name)
                found = index;
        }
        // Entries selected before the missing one stay selected.
        if (!found.isValid())
            return false;
        // NoUpdate moves the current index without touching the selection, which the Select call
        // builds up row by row.
        if (name == entries.first())
            selection->setCurrentIndex(found, QItemSelectionModel::NoUpdate);
        selection->select(found, QItemSelectionModel::Select);
    }
    return true;
}

} // namespace WindowRig
