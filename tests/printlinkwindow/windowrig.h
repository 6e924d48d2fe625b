#pragma once
// What the window tests share: a printer stub that holds folders and takes uploads, prompts
// that answer from a script, and helpers that seed the settings and reach the window's form.

#include "fakeprinter.h"
#include "printlinkprompts.h"
#include "printlinkwindow.h"
#include "uploadprinter.h"

#include <QAbstractButton>
#include <QList>
#include <QMap>
#include <QStatusBar>
#include <QStringList>
#include <QtTest>

#include <memory>

class QListView;
class DeviceItem;

// A printer on a loopback address that answers the handshake with its name, lists the folders
// it holds, deletes, prints, pauses and stops, and stores what is uploaded to it.
class PrinterStub {
public:
    explicit PrinterStub(const QString &name, const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                         quint16 port = 0);

    QString name;
    FakePrinter printer;
    UploadPrinter storage;
    // Folder path ("/" or "/jobs") to the names it lists.
    QMap<QString, QStringList> folders{{QStringLiteral("/"), {}}};
    // When false the stub answers nothing but uploads (a printer that went quiet).
    bool answering = true;

    // The text commands received since the last clearCommands(), decoded.
    QStringList commands() const;
    void clearCommands();

private:
    QList<QByteArray> answer(const QByteArray &datagram);
    int m_seen = 0;
};

// Prompts whose answers a test lines up beforehand; every question is recorded.
struct PromptScript {
    QList<QMessageBox::StandardButton> answers;
    QStringList titles;
    QStringList texts;
    QString folder;
};

class ScriptedPrompts : public PrintLinkPrompts {
public:
    explicit ScriptedPrompts(PromptScript &script)
        : m_script(script)
    {
    }
    QMessageBox::StandardButton question(QWidget *, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override;
    QMessageBox::StandardButton warning(QWidget *, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override;
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return m_script.folder; }

private:
    QMessageBox::StandardButton next(const QString &title, const QString &text);
    PromptScript &m_script;
};

namespace WindowRig {

// Points the settings store at a folder of the test's own; call once, in initTestCase.
void useSettingsIn(const QString &folder);
// Empties the window's settings group, then stores these printers as its device list and
// the local folder it opens in.
void seed(const QList<const PrinterStub *> &printers, const QString &currentDir = QString());

// A window on the seeded settings, answering through the script.
std::unique_ptr<PrintLinkWindow> open(PromptScript &script);

template <class T>
T *part(const PrintLinkWindow &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}
QAbstractButton *button(const PrintLinkWindow &window, const char *name);
QListView *list(const PrintLinkWindow &window, const char *name);
QString status(const PrintLinkWindow &window);
// The names a file list shows, in row order.
QStringList names(const QListView *view);
// The texts of the device list, in row order.
QStringList deviceTexts(const PrintLinkWindow &window);
DeviceItem *device(const PrintLinkWindow &window, int row);
PrintLink *client(const PrintLinkWindow &window, int row);
// Selects the entries of these names in a file list (only them), the first one current;
// false when one is not listed.
bool pick(QListView *view, const QStringList &entries);

} // namespace WindowRig
