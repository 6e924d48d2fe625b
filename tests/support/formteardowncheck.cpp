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
    void record() { m_log->append(QString::fromLatin1(m_name)); }

private:
    QByteArray m_name;
    QStringList *m_log;
};

} // namespace

namespace OrlTest {

QStringList signalsWhenDeletedMidEdit(QWidget *form, const QString &field, const QString &text)
{
    QPointer<QWidget> alive(form);
    const auto cleanUp = qScopeGuard([&] { delete alive.data(); });
    auto *target = form->findChild<QWidget *>(field);
    if (!target) {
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
    QTest::keyClicks(target, text);

    QStringList fired;
    std::vector<std::unique_ptr<SignalRecorder>> recorders;
    const QMetaMethod record = SignalRecorder::staticMetaObject.method(
        SignalRecorder::staticMetaObject.indexOfSlot("record()"));
    for (const QMetaObject *mo = form->metaObject(); mo && !QByteArray(mo->className()).startsWith('Q');
         mo = mo->superClass()) {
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

} // namespace OrlTest

#include "formteardowncheck.moc"
