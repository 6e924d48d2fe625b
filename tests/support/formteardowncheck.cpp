/*
 * Types into a field of a shown form, deletes the form and fails the test if the form's own
 * classes emit a signal meanwhile. One recorder per signal is connected through the meta-object
 * just before the delete, and all of them write to one shared list of names.
 */
#include "formteardowncheck.h"

#include <QMetaMethod>
#include <QPointer>
#include <QtTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// Notes the name of the one signal it is connected to.
class SignalRecorder : public QObject {
    Q_OBJECT
public:
    SignalRecorder(QByteArray name, QStringList *log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }

public slots:
    // Takes no arguments, so a signal of any signature can be connected to it.
    void record() { m_log->append(QString::fromLatin1(m_name)); }

private:
    QByteArray m_name;
    QStringList *m_log;
};

// The signals of the form's own classes emitted once its delete began.
QStringList signalsWhenDeletedMidEdit(QWidget *form, const QString &field)
{
    QPointer<QWidget> alive(form);
    // Covers the early returns. After the regular delete below the QPointer is null, and deleting
    // null does nothing.
    const auto cleanUp = qScopeGuard([&] { delete alive.data(); });
    auto *target = form->findChild<QWidget *>(field);
    if (!target) {
        // qFail marks the test as failed but does not leave the function, so the return is needed;
        // the caller then sees an empty list.
        QTest::qFail(qPrintable("the form has no field " + field), __FILE__, __LINE__);
        return {};
    }
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form)) {
        QTest::qFail("the form's window was never activated", __FILE__, __LINE__);
        return {};
    }
    target->setFocus(Qt::MouseFocusReason);
    if (!target->hasFocus()) {
        QTest::qFail(qPrintable(field + " cannot take the focus"), __FILE__, __LINE__);
        return {};
    }
    // A digit, which every field of the forms takes.
    QTest::keyClicks(target, QStringLiteral("7"));

    // Declared before the recorders, which point to it. They are connected after the typing, so
    // signals from the edit itself are not counted.
    QStringList fired;
    std::vector<std::unique_ptr<SignalRecorder>> recorders;
    const QMetaMethod record = SignalRecorder::staticMetaObject.method(
        SignalRecorder::staticMetaObject.indexOfSlot("record()"));
    for (const QMetaObject *mo = form->metaObject(); mo && !QByteArray(mo->className()).startsWith('Q');
         mo = mo->superClass()) {
        // methodOffset() skips inherited methods, so each class on the way up adds just its own
        // signals.
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod signal = mo->method(i);
            if (signal.methodType() != QMetaMethod::Signal)
                continue;
            recorders.push_back(std::make_unique<SignalRecorder>(signal.name(), &fired));
            QObject::connect(form, signal, recorders.back().get(), record);
        }
    }
    delete alive.data();
    return fired;
}

} // namespace

namespace OrlTest {

void addFormTableColumns()
{
    QTest::addColumn<FormMaker>("make");
    QTest::addColumn<QString>("field");
}

void checkQuietWhenDeletedMidEdit()
{
    QFETCH(FormMaker, make);
    QFETCH(QString, field);
    const QStringList fired = signalsWhenDeletedMidEdit(make(), field);
    QVERIFY2(fired.isEmpty(), qPrintable("emitted while the form was being deleted: " + fired.join(", ")));
}

} // namespace OrlTest

#include "formteardowncheck.moc"
