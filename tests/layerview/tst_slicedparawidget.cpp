// The slice parameter panel driven offscreen with sliced files held in memory: the per-layer
// switch by format and file, individual mode, ranges following the selected layer, edited
// ranges written to "layerparas.csv", and the message when that file cannot be written.

#include "arrowtoolbutton.h"
#include "autoconfigslicepara.h"
#include "fakeslicedfile.h"
#include "layerparasettingwidget.h"
#include "lcdmachine.h"
#include "slicedparawidget.h"
#include "slicedresinparawidget.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Takes its values in the order in which they appear in a line of "layerparas.csv": para(5, 40, 1,
// 0.05f) is expected there as "5,40,1,0.05". The four floats can be swapped without a compiler
// error.
PerLayerPara para(float lift, float exposure, float speed, float height)
{
    PerLayerPara p;
    p.zLiftDistance = lift;
    p.exposureTime = exposure;
    p.zLiftSpeed = speed;
    p.layerHeight = height;
    return p;
}

// Three bottom layers and three normal ones.
QSharedPointer<FakeSlicedFile> twoRangeFile(bool has = true, bool inUse = false)
{
    QSharedPointer<FakeSlicedFile> file(new FakeSlicedFile(6));
    // Both ends of a range belong to it: 0 to 2 and 3 to 5 cover the six layers without a gap.
    file->setParas(0, 2, para(5, 40, 1, 0.05f));
    file->setParas(3, 5, para(6, 8, 2, 0.05f));
    // The two flags are independent, so a test can also build a file that claims use of per-layer
    // parameters in a format that has none.
    file->setLayerParaState(has, inUse);
    return file;
}

// A panel whose error message is recorded instead of shown.
class Panel : public SlicedParaWidget {
public:
    QStringList messages;
    // The children are found by object name, so renaming a widget in the form makes these lookups
    // return null. formAtConstruction() checks the radio button and the editor for that.
    QRadioButton *radio() { return findChild<QRadioButton *>(QStringLiteral("singleLayerRadioButton")); }
    LayerParaSettingWidget *editor() { return findChild<LayerParaSettingWidget *>(QStringLiteral("layerParaWidget")); }
    QLineEdit *field(const char *name) { return editor()->findChild<QLineEdit *>(QLatin1String(name)); }
    // Not the negation of fieldsDisabled(): if one of the three fields is left in the wrong state,
    // both functions return false, and a test fails whichever way it was switching.
    bool fieldsEnabled()
    {
        return field("zLiftDistanceEdit")->isEnabled() && field("zLiftSpeedEdit")->isEnabled()
               && field("expTimeEdit")->isEnabled();
    }
    bool fieldsDisabled()
    {
        return !field("zLiftDistanceEdit")->isEnabled() && !field("zLiftSpeedEdit")->isEnabled()
               && !field("expTimeEdit")->isEnabled();
    }

protected:
    // Replaces the message with a record of the path, so that an offscreen run is not held up and
    // a test can count the messages and compare their text.
    void showCannotWrite(const QString &path) override { messages << path; }
};

// A file that cannot be opened gives an empty list, which then differs from the expected lines.
// Skipping empty parts drops the piece after a final line break, so the size is the number of
// written layers.
QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The tests share nothing but the temporary folder, which init() renews. Each test builds its own
// Panel, so edits and ranges do not carry over from one to the next.
class TestSlicedParaWidget : public QObject {
    Q_OBJECT

private slots:
    void init();
    void formAtConstruction();
    void layerSwitchFollowsTheFile_data();
    void layerSwitchFollowsTheFile();
    void switchingOnUsesIndividualMode();
    void editedRangeIsSaved();
    void secondFileReplacesTheRanges();
    void beforeAFileNothingHappens();
    void unwritableParameterFile();
    void machineAndParametersReachTheResinForm();

private:
    // Ends with a slash because csvPath() appends the bare file name to it.
    QString workDir() const { return m_dir->path() + QLatin1Char('/'); }
    QString csvPath() const { return workDir() + QStringLiteral("layerparas.csv"); }
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestSlicedParaWidget::init()
{
    // Qt Test runs init() before each test function and each data row. Resetting the pointer
    // deletes the previous QTemporaryDir together with its folder, so a "layerparas.csv" from one
    // test cannot be read by the next.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestSlicedParaWidget::formAtConstruction()
{
    Panel panel;
    // isVisible() is false for a child until its window is shown, so without this call the check
    // that the slice section starts open would fail.
    panel.show();
    auto *slice = panel.findChild<ArrowToolButton *>(QStringLiteral("sliceSettingsButton"));
    auto *single = panel.findChild<ArrowToolButton *>(QStringLiteral("singleLayerButton"));
    auto *resin = panel.findChild<SlicedResinParaWidget *>(QStringLiteral("resinParaWidget"));
    // QVERIFY leaves the function when it fails, so the lines below dereference these pointers
    // only when the children were found.
    QVERIFY(slice && single && resin && panel.radio() && panel.editor());
    QVERIFY2(resin->isVisible(), "the slice settings section should start open");
    QVERIFY2(!panel.editor()->isVisible(), "the layer section should start closed");
    QVERIFY(!panel.findChild<QPushButton *>(QStringLiteral("sliceParaResetButton"))->isVisible());
    QCOMPARE(slice->defaultAction()->text(), QStringLiteral("Slice Settings"));
    QCOMPARE(single->defaultAction()->text(), QStringLiteral("Layer Parameter"));
    QCOMPARE(panel.radio()->text(), QStringLiteral("Enabled"));
    QVERIFY(panel.fieldsDisabled());

    // Opening the layer section by its header shows the editor.
    single->click();
    QVERIFY(panel.editor()->isVisible());

    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the new text can be read at once. The
    // header reads "Layer Parameter" after construction and "Single Layer Settings" after a
    // language change, and the test holds both.
    QCoreApplication::sendEvent(&panel, &change);
    QCOMPARE(single->defaultAction()->text(), QStringLiteral("Single Layer Settings"));
    panel.retranslateUi();
    QCOMPARE(single->defaultAction()->text(), QStringLiteral("Single Layer Settings"));
}

void TestSlicedParaWidget::layerSwitchFollowsTheFile_data()
{
    QTest::addColumn<bool>("has");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<bool>("switchEnabled");
    QTest::addColumn<bool>("switchChecked");

    // The format outranks the file: without per-layer parameters the switch stays disabled and
    // unchecked, even though the file says they are in use.
    QTest::newRow("format without per-layer parameters, file claims use") << false << true << false << false;
    QTest::newRow("format without per-layer parameters") << false << false << false << false;
    QTest::newRow("per-layer parameters not in use") << true << false << true << false;
    QTest::newRow("per-layer parameters in use") << true << true << true << true;
}

void TestSlicedParaWidget::layerSwitchFollowsTheFile()
{
    QFETCH(bool, has);
    QFETCH(bool, inUse);
    QFETCH(bool, switchEnabled);
    QFETCH(bool, switchChecked);

    Panel panel;
    // Start from the opposite state, so that the file really sets it.
    panel.SetLayerParaWidgetsEnable(!switchEnabled, !switchChecked);
    // Attached after the state was forced above, so that a signal from that call is not counted
    // against opening the file.
    QSignalSpy announced(&panel, &SlicedParaWidget::autoConfigParaChanged);
    panel.SlicedFileOpened(twoRangeFile(has, inUse), workDir());
    QCOMPARE(panel.radio()->isEnabled(), switchEnabled);
    QCOMPARE(panel.radio()->isChecked(), switchChecked);
    QVERIFY(switchChecked ? panel.fieldsEnabled() : panel.fieldsDisabled());
    QVERIFY2(announced.isEmpty(), "opening a file switched the slice parameters' mode");
    // The first range is shown.
    QCOMPARE(panel.field("expTimeEdit")->text(), QStringLiteral("40.000"));
}

void TestSlicedParaWidget::switchingOnUsesIndividualMode()
{
    Panel panel;
    panel.SlicedFileOpened(twoRangeFile(true, false), workDir());
    QSignalSpy announced(&panel, &SlicedParaWidget::autoConfigParaChanged);
    // Opening the file left the button unchecked, so this is a real change and emits toggled(),
    // which a call with the state it already has would not do.
    panel.radio()->setChecked(true);
    QVERIFY(panel.fieldsEnabled());
    QCOMPARE(announced.size(), 1);
    // Mode 0 goes with the layer switch on and mode 1 with it off, as the second half of the test
    // shows.
    QCOMPARE(announced.last().at(0).value<AutoConfigSlicePara>().mode, 0);

    // Radio buttons do not uncheck by a click; the slot does what a toggle off would.
    panel.SingleLayerRadioButtonToggled(false);
    QVERIFY(panel.fieldsDisabled());
    QCOMPARE(announced.size(), 2);
    QCOMPARE(announced.last().at(0).value<AutoConfigSlicePara>().mode, 1);
}

void TestSlicedParaWidget::editedRangeIsSaved()
{
    Panel panel;
    panel.SlicedFileOpened(twoRangeFile(true, true), workDir());
    // Layer 4 lies in the range 3 to 5, so the editor has to move from the first range to the
    // second, with exposure 8 and lift 6.
    panel.ValueChanged(4);
    QCOMPARE(panel.field("expTimeEdit")->text(), QStringLiteral("8.000"));
    QCOMPARE(panel.field("zLiftDistanceEdit")->text(), QStringLiteral("6.000"));

    QLineEdit *lift = panel.field("zLiftDistanceEdit");
    lift->setText(QStringLiteral("7.5"));
    // setText() does not emit editingFinished(), which normally follows Return or a loss of focus.
    // The test emits it by hand so that the edit is taken over before saving.
    emit lift->editingFinished();
    panel.SaveLayerParas();

    // One line per layer, not per range: the single edit of the lift from 6 to 7.5 shows in three
    // lines, and the bottom layers keep their 5.
    const QStringList expected = {"5,40,1,0.05", "5,40,1,0.05", "5,40,1,0.05",
                                  "7.5,8,2,0.05", "7.5,8,2,0.05", "7.5,8,2,0.05"};
    QCOMPARE(lines(csvPath()), expected);
    QVERIFY(panel.messages.isEmpty());

    // Back in the first range the editor shows its values, untouched.
    panel.ValueChanged(1);
    QCOMPARE(panel.field("zLiftDistanceEdit")->text(), QStringLiteral("5.000"));
}

void TestSlicedParaWidget::secondFileReplacesTheRanges()
{
    Panel panel;
    panel.SlicedFileOpened(twoRangeFile(), workDir());
    panel.SaveLayerParas();
    QCOMPARE(lines(csvPath()).size(), 6);

    // Shorter than the first file on purpose: ranges left over from the six layers would show up
    // as extra lines in the saved file.
    QSharedPointer<FakeSlicedFile> second(new FakeSlicedFile(2));
    second->setParas(0, 1, para(3, 2, 1, 0.1f));
    panel.SlicedFileOpened(second, workDir());
    QCOMPARE(panel.field("expTimeEdit")->text(), QStringLiteral("2.000"));
    panel.SaveLayerParas();
    // Saving replaces the file instead of appending to it: six lines before, two now.
    QCOMPARE(lines(csvPath()), QStringList({"3,2,1,0.1", "3,2,1,0.1"}));
}

void TestSlicedParaWidget::beforeAFileNothingHappens()
{
    Panel panel;
    // These three slots can be reached before a file is opened, when there are no ranges to look
    // up or to write, and must then leave the panel as it was.
    panel.ValueChanged(3);
    panel.SaveLayerParas();
    panel.LayerParaRangeChanged(LayerParaRange());
    QVERIFY(!QFile::exists(csvPath()));
    QVERIFY(panel.messages.isEmpty());
    QCOMPARE(panel.field("expTimeEdit")->text(), QStringLiteral("0.000"));
}

void TestSlicedParaWidget::unwritableParameterFile()
{
    // A folder in the file's place cannot be opened for writing, as a file held open elsewhere.
    QVERIFY(QDir(workDir()).mkdir(QStringLiteral("layerparas.csv")));
    Panel panel;
    panel.SlicedFileOpened(twoRangeFile(), workDir());
    panel.SaveLayerParas();
    // Comparing the whole list checks two things at once: there was exactly one message, and it
    // names the full path rather than the bare file name.
    QCOMPARE(panel.messages, QStringList(csvPath()));
}

void TestSlicedParaWidget::machineAndParametersReachTheResinForm()
{
    Panel panel;
    QSignalSpy announced(&panel, &SlicedParaWidget::autoConfigParaChanged);
    // This local hides the helper function para() for the rest of the test, so the helper cannot
    // be called here.
    AutoConfigSlicePara para;
    para.mode = 1;
    para.para.normalExpTime = 7.25f;
    // Setting parameters from outside must stay silent. The machine change below is what sends
    // them out, which shows that they were stored in the meantime.
    panel.SetAutoConfigPara(para);
    QVERIFY(announced.isEmpty());
    panel.SetMachine(LcdMachineTypes[1]);
    QCOMPARE(announced.size(), 1);
    const auto relayed = announced.at(0).at(0).value<AutoConfigSlicePara>();
    QCOMPARE(relayed.para.normalExpTime, 7.25f);
    // The mode set above must come back as well: choosing a machine must not put the panel into
    // individual mode.
    QCOMPARE(relayed.mode, 1);
}

// The test class with its Q_OBJECT is declared in this source file, so the generated moc file has
// to be included after it.
QTEST_MAIN(TestSlicedParaWidget)
#include "tst_slicedparawidget.moc"
