/*
 * Drives the machine settings form and the custom machine dialog through their child widgets,
 * found by object name, and checks what they show, emit and hand back. Most tests load a row of
 * LcdMachineTypes, type into an edit or spin box, then read the record from a signal or a getter.
 * The form reports edits through signals, while the dialog is asked for its record with
 * getMachineType and deletes itself once closed. The last test hands both kinds of window to a
 * shared check that deletes them in the middle of an edit.
 */
#include "custommachinedialog.h"
#include "customdialogtitle.h"
#include "formteardowncheck.h"
#include "machinesettingswidget.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// The name must be that of a line edit inside the form, because the result of findChild is
// dereferenced without a check.
QString text(const QWidget& form, const char* edit) { return form.findChild<QLineEdit*>(QString::fromLatin1(edit))->text(); }

// The form's signals pass the record by reference, which QSignalSpy cannot keep.
template <typename Signal>
QList<LcdMachine>* record(MachineSettingsWidget* form, Signal signal)
{
    // The list belongs to the form: it is freed when the form emits destroyed, so a test may read
    // it only while the form is alive. Each entry is a copy taken during the emit, so later
    // changes to the form's own record do not alter it.
    auto* sent = new QList<LcdMachine>;
    QObject::connect(form, signal, form, [sent](LcdMachine& machine) { sent->append(machine); });
    QObject::connect(form, &QObject::destroyed, [sent] { delete sent; });
    return sent;
}

} // namespace

class TestMachineForms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests, and a slot with the _data ending fills the rows for
    // the slot of the same name without it. Rename both together, or the test loses its rows.
    void formShowsTheModel_data();
    void formShowsTheModel();
    void windowFormHasItsTitleStrip();
    void embeddedFormHasNoTitleStrip();
    void editsEmitTheWholeRecord_data();
    void editsEmitTheWholeRecord();
    void readOnly();
    void resetReportsTheModel();

    void dialogShowsAndEdits();
    void dialogKeepsWholeMillimetres();
    void dialogCancelDiscards();
    void closingMidEditKeepsTheFormQuiet_data();
    void closingMidEditKeepsTheFormQuiet();
};

void TestMachineForms::formShowsTheModel_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("row 0") << 0 << QStringList{"1440x2560", "47.250", "68.040", "120.960", "165.000"};
    // Row 0 is checked against fixed text, with 1440 * 47.25 * 0.001 giving 68.040. This row works
    // its text out from the table instead, so the custom entry can change without breaking the
    // test.
    const LcdMachine& custom = LcdMachineTypes[7];
    QTest::newRow("custom row") << 7
                                << QStringList{custom.strRes(), QString::number(custom.xyPixel, 'f', 3),
                                               QString::number(custom.xRes * custom.xyPixel * 0.001, 'f', 3),
                                               QString::number(custom.yRes * custom.xyPixel * 0.001, 'f', 3),
                                               QString::number(custom.zSize, 'f', 3)};
}

void TestMachineForms::formShowsTheModel()
{
    QFETCH(int, row);
    QFETCH(QStringList, shown);
    QWidget panel;
    // The form is declared after its parent, so it is destroyed first and the panel never tries to
    // delete an object on the stack.
    MachineSettingsWidget form(&panel);
    // Connected before setMachine so that a change signal sent while the fields are being filled
    // would be counted; loading a model must not look like a user edit.
    QList<LcdMachine>* changed = record(&form, &MachineSettingsWidget::MachineSettingsChanged);
    form.setMachine(LcdMachineTypes[row]);
    const QStringList got = {text(form, "resolutionLineEdit"), text(form, "xyPixSizeLineEdit"), text(form, "xsizeLineEdit"),
                             text(form, "ysizeLineEdit"), text(form, "zsizeLineEdit")};
    QCOMPARE(got, shown);
    QCOMPARE(changed->count(), 0);
    QCOMPARE(form.getMachine().type, LcdMachineTypes[row].type);
    QVERIFY(!form.findChild<QLineEdit*>("resolutionLineEdit")->isEnabled());
    QVERIFY(!form.findChild<QLineEdit*>("xsizeLineEdit")->isEnabled());
    QVERIFY(form.findChild<QLineEdit*>("xyPixSizeLineEdit")->isEnabled());
    QVERIFY(form.findChild<QLineEdit*>("zsizeLineEdit")->isEnabled());
    QCOMPARE(form.maximumHeight(), 245);
    QCOMPARE(form.findChild<QLabel*>("label_32")->text(), QStringLiteral("XY-Pixel size(um):"));
}

void TestMachineForms::windowFormHasItsTitleStrip()
{
    MachineSettingsWidget form(nullptr);
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* strip = form.findChild<CustomDialogTitle*>();
    QVERIFY(strip);
    QCOMPARE(strip->height(), 48);
    QCOMPARE(strip->findChild<QLabel*>("titleLabel")->text(), QStringLiteral("Machine Information"));
    // A language change makes a form set its texts again. Sending the event directly handles it
    // before the next line, so both titles can be checked at once.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&form, &change);
    QCOMPARE(form.windowTitle(), QStringLiteral("Machine Information"));
    QCOMPARE(strip->findChild<QLabel*>("titleLabel")->text(), QStringLiteral("Machine Information"));
}

void TestMachineForms::embeddedFormHasNoTitleStrip()
{
    QWidget panel;
    MachineSettingsWidget form(&panel);
    QVERIFY(!form.findChild<CustomDialogTitle*>());
}

void TestMachineForms::editsEmitTheWholeRecord_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("pitch");
    QTest::addColumn<float>("height");
    QTest::newRow("pixel pitch") << "xyPixSizeLineEdit" << "50" << 50.0f << 165.0f;
    // Text that does not parse is not refused: the pitch becomes 0 and the record is still sent,
    // with the height left at 165.
    QTest::newRow("pixel pitch not a number") << "xyPixSizeLineEdit" << "abc" << 0.0f << 165.0f;
    QTest::newRow("build height") << "zsizeLineEdit" << "180.5" << 47.25f << 180.5f;
}

void TestMachineForms::editsEmitTheWholeRecord()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(float, pitch);
    QFETCH(float, height);
    QWidget panel;
    MachineSettingsWidget form(&panel);
    form.setMachine(LcdMachineTypes[0]);
    // Connected after setMachine, so the count covers the edit alone.
    QList<LcdMachine>* changed = record(&form, &MachineSettingsWidget::MachineSettingsChanged);
    auto* field = form.findChild<QLineEdit*>(edit);
    field->setText(typed);
    // setText does not emit editingFinished, which normally comes from Return or loss of focus, so
    // the test emits it by hand. The count of 1 also shows that setText did not send a record of
    // its own.
    emit field->editingFinished();
    QCOMPARE(changed->count(), 1);
    const LcdMachine sent = changed->at(0);
    QCOMPARE(sent.xyPixel, pitch);
    QCOMPARE(sent.zSize, height);
    QCOMPARE(sent.xRes, 1440);
    QCOMPARE(text(form, "xsizeLineEdit"), QStringLiteral("68.040"));  // refreshed only by setMachine
}

void TestMachineForms::readOnly()
{
    QWidget panel;
    MachineSettingsWidget form(&panel);
    form.setReadOnly(true);
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        QVERIFY2(!edit->isEnabled(), qPrintable(edit->objectName()));
    // Leaving read-only mode enables every line edit, including the resolution and size ones that
    // formShowsTheModel expects to be disabled after setMachine.
    form.setReadOnly(false);
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        QVERIFY2(edit->isEnabled(), qPrintable(edit->objectName()));
}

void TestMachineForms::resetReportsTheModel()
{
    QWidget panel;
    MachineSettingsWidget form(&panel);
    form.setMachine(LcdMachineTypes[2]);
    QList<LcdMachine>* reset = record(&form, &MachineSettingsWidget::MachineSettingsReset);
    form.ResetMachineClicked();
    QCOMPARE(reset->count(), 1);
    QCOMPARE(reset->at(0).type, LcdMachineTypes[2].type);
}

void TestMachineForms::dialogShowsAndEdits()
{
    LcdMachine custom = LcdMachineTypes[7];
    custom.setRes(1620, 2560);
    custom.xyPixel = 47.25f;
    // Created on the heap because WA_DeleteOnClose makes the dialog delete itself when closed.
    // This test never shows or closes it, hence the explicit delete at the end.
    auto* dialog = new CustomMachineDialog(custom, nullptr);
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Custom Machine Configure"));
    auto* resx = dialog->findChild<QSpinBox*>("resxSpinBox");
    QCOMPARE(resx->minimum(), 320);
    QCOMPARE(resx->maximum(), 7680);
    QCOMPARE(dialog->findChild<QSpinBox*>("resySpinBox")->maximum(), 4320);
    QCOMPARE(resx->value(), 1620);
    QVERIFY(!dialog->findChild<QLineEdit*>("xsizeEdit")->isEnabled());
    dialog->findChild<QDoubleSpinBox*>("xyPixelSpinBox")->setValue(50);
    // The sizes follow the spin boxes at once: 1620 * 50 * 0.001 is 81.00 and 2560 * 50 * 0.001 is
    // 128.00. Raising the width to 2000 pixels then gives 100.00.
    QCOMPARE(dialog->findChild<QLineEdit*>("xsizeEdit")->text(), QStringLiteral("81.00"));
    QCOMPARE(dialog->findChild<QLineEdit*>("ysizeEdit")->text(), QStringLiteral("128.00"));
    resx->setValue(2000);
    QCOMPARE(dialog->getMachineType().xRes, 2000);
    QCOMPARE(dialog->findChild<QLineEdit*>("xsizeEdit")->text(), QStringLiteral("100.00"));
    QCOMPARE(dialog->getMachineType().type, custom.type);
    QCOMPARE(dialog->getMachineType().suffix, custom.suffix);
    delete dialog;
}

void TestMachineForms::dialogKeepsWholeMillimetres()
{
    QPointer<CustomMachineDialog> dialog = new CustomMachineDialog(LcdMachineTypes[7], nullptr);
    dialog->findChild<QDoubleSpinBox*>("zsizeSpinBox")->setValue(180.75);
    // The fraction is dropped, not rounded: 180.75 gives 180, where rounding would give 181.
    QCOMPARE(dialog->getMachineType().zSize, 180.0f);
    QSignalSpy accepted(dialog.data(), &QDialog::accepted);
    LcdMachine taken;
    // The record is read inside the accepted signal, while the dialog still exists. That is the
    // moment for a caller to take it, since afterwards the dialog goes away by itself.
    connect(dialog.data(), &QDialog::accepted, this, [&] { taken = dialog->getMachineType(); });
    dialog->show();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(taken.zSize, 180.0f);
    // The deletion is deferred to the event loop, so the check has to keep processing events until
    // QPointer turns null.
    QTRY_VERIFY2(dialog.isNull(), "the dialog deletes itself once closed");
}

void TestMachineForms::dialogCancelDiscards()
{
    // A copy, not a reference, so the final comparison would notice if the dialog had written 4000
    // into the shared table.
    const LcdMachine before = LcdMachineTypes[7];
    QPointer<CustomMachineDialog> dialog = new CustomMachineDialog(before, nullptr);
    QSignalSpy rejected(dialog.data(), &QDialog::rejected);
    dialog->show();
    dialog->findChild<QSpinBox*>("resxSpinBox")->setValue(4000);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(rejected.count(), 1);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(LcdMachineTypes[7].xRes, before.xRes);
}

void TestMachineForms::closingMidEditKeepsTheFormQuiet_data()
{
    OrlTest::addFormTableColumns();
    // Two lambdas have two different types; naming FormMaker gives both the one type that a table
    // column needs. Each call builds a new window without a parent.
    const OrlTest::FormMaker machineForm = [] { return new MachineSettingsWidget(nullptr); };
    const OrlTest::FormMaker customDialog = [] { return new CustomMachineDialog(LcdMachineTypes[7], nullptr); };
    QTest::newRow("machine form, pixel size") << machineForm << "xyPixSizeLineEdit";
    QTest::newRow("machine form, build height") << machineForm << "zsizeLineEdit";
    QTest::newRow("custom machine dialog, pixel size") << customDialog << "xyPixelSpinBox";
    QTest::newRow("custom machine dialog, build height") << customDialog << "zsizeSpinBox";
}

void TestMachineForms::closingMidEditKeepsTheFormQuiet() { OrlTest::checkQuietWhenDeletedMidEdit(); }

// Widgets need a QApplication, which this macro creates. The moc include has to stay because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMachineForms)
#include "tst_machineforms.moc"
