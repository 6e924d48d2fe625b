/*
 * Drives the tool panel and its parts the way a user and a host would: it finds controls by object
 * name, clicks or edits them, and watches the signals that come out. Data goes in through setters
 * such as SetAutoConfigPara and setSupportShape and comes back as whole records in change signals,
 * so many checks count emissions as well as compare values. The tests go from the single editors
 * to the tabs, the panel that relays their signals, and the resin book. A final table deletes
 * forms in the middle of an edit.
 */
#include "arrowtoolbutton.h"
#include "autosupportparaedit_p.h"
#include "configslicewidget_p.h"
#include "formteardowncheck.h"
#include "slicesettingswidget_p.h"
#include "resinbookwidget.h"
#include "resinemendatewidget_p.h"
#include "shapepages_p.h"
#include "supportshapeedit_p.h"
#include "tabsettings.h"
#include "tabsupports.h"
#include "tabtoolwidget.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringListModel>
#include <QToolButton>
#include <QtTest>

#include <limits>

namespace {

// A null result comes with a warning that names the child, so an object renamed in a form has to
// be renamed in these tests too.
template <typename T>
T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// The order matters to the resin book tests, which pick Dental Castable as row 1 and Plant-based
// as row 2.
QStringList kPresetsOf() { return {"Basic", "Dental Castable", "Plant-based"}; }

// Expected exposure for a base of 8: quality gives 8, speed 12 and high speed 16. These values are
// exact in float, so they can be compared without rounding trouble.
double preferExposure(int prefer) { return 8.0 * (prefer == 0 ? 1.0 : prefer == 1 ? 1.5 : 2.0); }

// Starts from the first built-in resin and replaces the normal exposure alone, so the other fields
// hold realistic values.
ResinPara resinWithExposure(float exposure)
{
    ResinPara p = VelmoriaResinPara[0];
    p.normalExpTime = exposure;
    return p;
}

} // namespace

// The class has no fields: the tests create their own widgets, so they do not depend on the order
// in which they run.
class TestTunePanelWidgets : public QObject {
    Q_OBJECT
private slots:
    void shapeEditorStartsOnMedium();
    void shapeEditorPresetChoiceOnlyAnnounces();
    void shapeEditorEditsEmitTheWholeRecord();
    void shapeEditorPreview();
    void shapeEditorUnknownNameKeepsTheBox();
    void shapeEditorPages();

    void autoSupportEditor();
    void supportsTabTools();
    void supportsTabFillAndPlatform_data();
    void supportsTabFillAndPlatform();
    void supportsTabRelaysAndResets();

    void settingsAntiAliasPerMachine_data();
    void settingsAntiAliasPerMachine();
    void settingsPreferenceArithmetic();
    void settingsMoreButton();
    void settingsSetAutoConfigPara();
    void settingsEditOrder();
    void settingsNeverEmitsAForeignPreference();

    void panelStartsOnSettings();
    void panelTabsSwitchTheMouseMode();
    void panelRelaysEverySignal();
    void panelWidth();

    void resinBookAddAndWarn();
    void resinBookRefusesPathNames_data();
    void resinBookRefusesPathNames();
    void resinBookDelete();
    void resinBookDefaultTypes();

    void closingMidEditKeepsTheFormQuiet_data();
    void closingMidEditKeepsTheFormQuiet();
};

// A new editor has to show the Medium preset without being told to, with the first page open. The
// length of the middle part is locked from the start.
void TestTunePanelWidgets::shapeEditorStartsOnMedium()
{
    SupportShapeEdit editor;
    QVERIFY(child<QRadioButton>(&editor, "mediumRadioButton")->isChecked());
    QVERIFY(!child<QRadioButton>(&editor, "lightRadioButton")->isChecked());
    QCOMPARE(child<QStackedWidget>(&editor, "stackedWidget")->currentIndex(), 0);
    QCOMPARE(child<QDoubleSpinBox>(&editor, "midDiameterDoubleSpinBox")->value(), 1.2);
    QVERIFY(!child<QDoubleSpinBox>(&editor, "midLengthDoubleSpinBox")->isEnabled());
    // The button of the open page is recognised by this cyan in its style sheet; the page test
    // relies on the same colour.
    QVERIFY(child<QToolButton>(&editor, "topButton")->styleSheet().contains("18, 237, 237"));
}

// Choosing a preset is a request to the host, not an edit. The editor sends the preset number and
// keeps showing its old values until the host answers with setSupportShape.
void TestTunePanelWidgets::shapeEditorPresetChoiceOnlyAnnounces()
{
    SupportShapeEdit editor;
    QSignalSpy preset(&editor, &SupportShapeEdit::SupportShapeChanged);
    QSignalSpy changed(&editor, &SupportShapeEdit::ChangeSupportShape);
    child<QRadioButton>(&editor, "heavyRadioButton")->click();
    QCOMPARE(preset.count(), 1);
    QCOMPARE(preset.at(0).at(0).toInt(), 2);
    QCOMPARE(changed.count(), 0);
    // Heavy has been chosen, yet the diameter is still the 1.2 of Medium, as no record has been
    // set.
    QCOMPARE(child<QDoubleSpinBox>(&editor, "midDiameterDoubleSpinBox")->value(), 1.2);

    editor.setSupportShape(SupportShapeStructArray[0]);
    // The total is still the one signal of the click, so setting a record moves the radio button
    // and the boxes without emitting either signal. Otherwise host and editor could answer each
    // other in a loop.
    QCOMPARE(preset.count() + changed.count(), 1);
    QVERIFY(child<QRadioButton>(&editor, "lightRadioButton")->isChecked());
    QCOMPARE(child<QDoubleSpinBox>(&editor, "midDiameterDoubleSpinBox")->value(), 0.8);
}

// An edit of one control sends the complete record, with the earlier edits still in it, so a
// receiver can replace its copy without merging fields.
void TestTunePanelWidgets::shapeEditorEditsEmitTheWholeRecord()
{
    SupportShapeEdit editor;
    QSignalSpy changed(&editor, &SupportShapeEdit::ChangeSupportShape);
    child<QComboBox>(&editor, "topShapeComboBox")->setCurrentIndex(1);
    QCOMPARE(changed.count(), 1);
    SupportShapePara sent = changed.at(0).at(0).value<SupportShapePara>();
    QCOMPARE(sent.top.shape, QStringLiteral("Pyramid"));
    QCOMPARE(sent.shapeType, int(SupportShapePara::Medium));

    child<QDoubleSpinBox>(&editor, "midDiameterDoubleSpinBox")->stepUp();
    QCOMPARE(changed.count(), 2);
    sent = changed.at(1).at(0).value<SupportShapePara>();
    QCOMPARE(sent.mid.diameter, 1.3f);
    // The Pyramid chosen in the previous step must still be there after the diameter has changed.
    QCOMPARE(sent.top.shape, QStringLiteral("Pyramid"));

    auto* raft = child<QComboBox>(&editor, "raftShapeComboBox");
    // Taking the next entry modulo the list size gives an index that differs from the present one,
    // and the last entry wraps to 0. Setting the same index again would emit nothing.
    const int other = (raft->currentIndex() + 1) % RaftShapeList.size();
    raft->setCurrentIndex(other);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(2).at(0).value<SupportShapePara>().raft.shape, RaftShapeList.at(other));
    auto* angle = child<QDoubleSpinBox>(&editor, "raftAngleDoubleSpinBox");
    // Moves 20 degrees up or down so that the value changes and stays within the box's maximum of
    // 90: from 45 it becomes 65.
    const double steeper = angle->value() < 60 ? angle->value() + 20 : angle->value() - 20;
    angle->setValue(steeper);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.at(3).at(0).value<SupportShapePara>().raft.angle, float(steeper));
}

// Reads single pixels of the preview on both sides of the expected edges. Widths are drawn at 8
// pixels per millimetre around x 55: the 12 mm base of Medium reaches 12 x 8 / 2 = 48 pixels to
// either side, and the 1.2 mm column reaches 4.8.
void TestTunePanelWidgets::shapeEditorPreview()
{
    SupportShapeEdit editor;
    const QImage& image = editor.previewImage();
    QCOMPARE(image.size(), QSize(110, 110));
    const QColor cyan(18, 237, 237);
    const QColor grey(83, 83, 83);
    // The Medium silhouette: the column 4.8 pixels either side of x 55 from y 23.7 to 91.35, the
    // base 48 either side from 91.35 to 104, and the depth line across the image at y 11.
    QCOMPARE(image.pixelColor(55, 50), cyan);
    // 62 and 48 are both 7 pixels from the middle, outside the 4.8 of the column.
    QCOMPARE(image.pixelColor(62, 50), grey);
    QCOMPARE(image.pixelColor(48, 50), grey);
    // x 10 is 45 pixels from the middle and inside the base, while x 3 is 52 away and outside it.
    QCOMPARE(image.pixelColor(10, 98), cyan);
    QCOMPARE(image.pixelColor(3, 98), grey);
    QCOMPARE(image.pixelColor(1, 11), cyan);
    QCOMPARE(image.pixelColor(108, 11), cyan);
    QCOMPARE(image.pixelColor(55, 107), grey);

    SupportShapePara wide = SupportShapeStructArray[1];
    // A 20 mm base needs 80 pixels to either side where the image has 55, so it must be cut off at
    // the borders and still fill the row.
    wide.bott.diameter = 20;
    editor.setSupportShape(wide);
    QCOMPARE(editor.previewImage().pixelColor(0, 98), cyan);
    QCOMPARE(editor.previewImage().pixelColor(109, 98), cyan);

    // Values of a damaged file draw what they can and leave out the rest.
    SupportShapePara damaged = SupportShapeStructArray[1];
    // The values that are not numbers must drop their own part, here the depth line at y 11, while
    // the huge diameters still draw and reach the image border, even the negative one.
    damaged.top.diameter = std::numeric_limits<float>::quiet_NaN();
    damaged.top.contactDepth = std::numeric_limits<float>::quiet_NaN();
    damaged.mid.diameter = 1e30f;
    damaged.bott.diameter = -1e30f;
    editor.setSupportShape(damaged);
    QCOMPARE(editor.previewImage().pixelColor(1, 11), grey);
    QCOMPARE(editor.previewImage().pixelColor(0, 50), cyan);
    QCOMPARE(editor.previewImage().pixelColor(109, 50), cyan);
    QCOMPARE(editor.previewImage().pixelColor(0, 98), cyan);
    // Now the depth line lies far outside the image, so row 0 stays grey. The infinite base is
    // left out: x 45 is 10 pixels from the middle and would be cyan with any normal base.
    damaged.top.contactDepth = -1e30f;
    damaged.bott.diameter = std::numeric_limits<float>::infinity();
    editor.setSupportShape(damaged);
    QCOMPARE(editor.previewImage().pixelColor(1, 0), grey);
    QCOMPARE(editor.previewImage().pixelColor(45, 98), grey);
}

// A record may hold values that the controls cannot show. The editor then shows the nearest it
// can, or leaves the control alone, but keeps the real values and sends them back with the next
// edit.
void TestTunePanelWidgets::shapeEditorUnknownNameKeepsTheBox()
{
    SupportShapeEdit editor;
    auto* raft = child<QComboBox>(&editor, "raftShapeComboBox");
    // Done before the spy exists, so that this edit is not counted below.
    raft->setCurrentIndex(1);
    QSignalSpy changed(&editor, &SupportShapeEdit::ChangeSupportShape);
    // Hull is not an entry of RaftShapeList, so the box has nothing to select and stays on index
    // 1.
    SupportShapePara hull = SupportShapeStructArray[1];
    hull.raft.shape = QStringLiteral("Hull");
    hull.raft.angle = 120;  // beyond the box's range: shown clamped, kept in the record
    editor.setSupportShape(hull);
    QCOMPARE(raft->currentIndex(), 1);
    QCOMPARE(child<QDoubleSpinBox>(&editor, "raftAngleDoubleSpinBox")->value(), 90.0);
    QCOMPARE(changed.count(), 0);
    // An edit of an unrelated field must not write the displayed 90 or the old box entry over the
    // 120 and Hull of the record.
    child<QDoubleSpinBox>(&editor, "raftThickDoubleSpinBox")->setValue(1.5);
    const SupportShapePara sent = changed.at(0).at(0).value<SupportShapePara>();
    QCOMPARE(sent.raft.shape, QStringLiteral("Hull"));
    QCOMPARE(sent.raft.angle, 120.0f);
}

// Selecting a part moves both the open page and the highlight, so the old button has to lose the
// colour that the new one gains.
void TestTunePanelWidgets::shapeEditorPages()
{
    SupportShapeEdit editor;
    editor.show();
    // Real mouse events are sent below, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* raftButton = child<QToolButton>(&editor, "raftButton");
    QTest::mouseClick(raftButton, Qt::LeftButton);
    QCOMPARE(child<QStackedWidget>(&editor, "stackedWidget")->currentIndex(), 3);
    QVERIFY(raftButton->styleSheet().contains("18, 237, 237"));
    QVERIFY(!child<QToolButton>(&editor, "topButton")->styleSheet().contains("18, 237, 237"));
    QCOMPARE(child<QToolButton>(&editor, "midButton")->text(), QStringLiteral("Mid"));
}

// This editor sends its record when an edit is finished, not on each step of a box. The spy's
// count grows through the whole test, so a new step put in the middle shifts the indexes used
// after it.
void TestTunePanelWidgets::autoSupportEditor()
{
    AutoSupportParaEdit editor;
    auto* angle = child<QDoubleSpinBox>(&editor, "autoAngleDoubleSpinBox");
    auto* density = child<QDoubleSpinBox>(&editor, "autoDensityDoubleSpinBox");
    QCOMPARE(density->value(), 30.0);
    QCOMPARE(angle->maximum(), 80.0);
    QSignalSpy changed(&editor, &AutoSupportParaEdit::ChangeAutoSupportPara);

    AutoSupportParameter steep = autoArborPara;
    // 85 lies above the box's maximum of 80: the box shows 80 while the record keeps 85.
    steep.angle = 85;
    editor.setAutoSupportPara(steep);
    QCOMPARE(angle->value(), 80.0);
    QCOMPARE(changed.count(), 0);
    // Stepping changes the displayed density from 30 to 31 but sends nothing until
    // editingFinished.
    density->stepUp();
    QCOMPARE(changed.count(), 0);
    emit density->editingFinished();
    QCOMPARE(changed.count(), 1);
    // Finishing the density edit takes over the density alone, so the angle that was set still
    // goes out as 85.
    QCOMPARE(changed.at(0).at(0).value<AutoSupportParameter>().angle, 85.0f);
    QCOMPARE(changed.at(0).at(0).value<AutoSupportParameter>().density, 31.0f);
    // Finishing the angle box itself does take the displayed value, and the 85 becomes 80.
    emit angle->editingFinished();
    QCOMPARE(changed.at(1).at(0).value<AutoSupportParameter>().angle, 80.0f);

    AutoSupportParameter tree = autoArborPara;
    // Style 1 differs from the one shown, so setting this record moves the type box and that does
    // emit, unlike the angle and density above.
    tree.style = 1;
    editor.setAutoSupportPara(tree);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(2).at(0).value<AutoSupportParameter>().style, 1);

    // A style from a damaged file shows and carries the default one, never the box's -1.
    auto* type = child<QComboBox>(&editor, "supportTypeComboBox");
    AutoSupportParameter unknown = autoArborPara;
    // The box goes from entry 1 back to entry 0, which accounts for the fourth signal.
    unknown.style = 7;
    editor.setAutoSupportPara(unknown);
    QCOMPARE(type->currentIndex(), 0);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.at(3).at(0).value<AutoSupportParameter>().style, 0);
    // The box already stands on entry 0, so a second unknown style moves nothing and the count
    // stays at 4.
    unknown.style = -2;
    editor.setAutoSupportPara(unknown);
    QCOMPARE(changed.count(), 4);
    QTest::mouseClick(child<QPushButton>(&editor, "autoFillButton"), Qt::LeftButton);
    QCOMPARE(changed.count(), 5);
    // The fill button sends the record as well, and the style in it must be the replaced 0, not
    // the -2 that came in.
    QCOMPARE(changed.at(4).at(0).value<AutoSupportParameter>().style, 0);
}

// The three tools exclude one another and map to the mouse modes SupportAdd, SupportDel and
// SupportEdit. A mode is announced when it changes, and a click on the active tool leaves its
// button checked.
void TestTunePanelWidgets::supportsTabTools()
{
    TabSupports tab;
    QSignalSpy mode(&tab, &TabSupports::ChangeUIMode);
    QSignalSpy deletes(&tab, &TabSupports::DeleteSelectedSupports);
    auto* add = child<QPushButton>(&tab, "addButton");
    auto* del = child<QPushButton>(&tab, "delButton");
    auto* edit = child<QPushButton>(&tab, "editButton");
    QCOMPARE(tab.getUiMode(), QStringLiteral("SupportAdd"));
    add->click();
    QCOMPARE(mode.count(), 0);
    QVERIFY(add->isChecked());

    // Two clicks give one mode change but two delete requests: the button both selects the tool
    // and deletes the current selection, also when the tool is active already.
    del->click();
    del->click();
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.at(0).at(0).toString(), QStringLiteral("SupportDel"));
    QCOMPARE(deletes.count(), 2);
    QVERIFY(del->isChecked() && !add->isChecked());

    edit->click();
    QCOMPARE(mode.last().at(0).toString(), QStringLiteral("SupportEdit"));
    // While supports are being edited, the buttons that remove or generate them in bulk are
    // disabled; leaving the mode through SetToolSupportAdd enables them again.
    QVERIFY(!child<QPushButton>(&tab, "removeAllButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&tab, "autoFillButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&tab, "autoPlatformButton")->isEnabled());
    tab.SetToolSupportAdd();
    QVERIFY(child<QPushButton>(&tab, "removeAllButton")->isEnabled());
    QVERIFY(child<QPushButton>(&tab, "autoFillButton")->isEnabled());
    QVERIFY(add->isChecked() && !edit->isChecked());
}

// The fill column is the value that the button must put into the record: 1 for supports everywhere
// the fill button reaches, 0 for the platform button.
void TestTunePanelWidgets::supportsTabFillAndPlatform_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("fill");
    QTest::newRow("Fill") << "autoFillButton" << 1;
    QTest::newRow("Platform") << "autoPlatformButton" << 0;
}

void TestTunePanelWidgets::supportsTabFillAndPlatform()
{
    QFETCH(QString, button);
    QFETCH(int, fill);
    TabToolWidget panel;
    AutoSupportParameter shown = autoArborPara;
    shown.density = 42;
    // Starts from the opposite value, so the test passes only if the click itself sets fill. For
    // the Fill row it starts at 0 and has to become 1.
    shown.fill = 1 - fill;
    panel.SetAutoSupportPara(shown);
    QStringList order;
    AutoSupportParameter sent;
    // Both handlers append to one list, which records the order across two different signals. Two
    // separate spies could not show it.
    connect(&panel, &TabToolWidget::ChangeAutoSupportPara, this, [&](AutoSupportParameter p) {
        order << "ChangeAutoSupportPara";
        sent = p;
    });
    connect(&panel, &TabToolWidget::AutoSupports, this, [&] { order << "AutoSupports"; });
    panel.findChild<QPushButton*>(button)->click();
    // The parameters must go out first, so that a host which generates supports on AutoSupports
    // already has the new fill value.
    QCOMPARE(order, (QStringList{"ChangeAutoSupportPara", "AutoSupports"}));
    QCOMPARE(sent.fill, fill);
    // The density set by the host comes back untouched, which shows that the button changes fill
    // inside the shown record and does not send defaults.
    QCOMPARE(sent.density, 42.0f);
}

// The tab's reset and remove buttons only ask: one click gives one signal, and carrying out the
// request is left to the receiver.
void TestTunePanelWidgets::supportsTabRelaysAndResets()
{
    TabSupports tab;
    QSignalSpy shapeReset(&tab, &TabSupports::resetSupportShapePara);
    QSignalSpy autoReset(&tab, &TabSupports::resetAutoSupportPara);
    QSignalSpy removeAll(&tab, &TabSupports::RemoveAllSupports);
    child<QPushButton>(&tab, "supportShapeResetButton")->click();
    child<QPushButton>(&tab, "autoSupportParaResetButton")->click();
    child<QPushButton>(&tab, "removeAllButton")->click();
    QCOMPARE(shapeReset.count(), 1);
    QCOMPARE(autoReset.count(), 1);
    QCOMPARE(removeAll.count(), 1);
    QCOMPARE(child<ArrowToolButton>(&tab, "supportShapeEditButton")->text(), QStringLiteral("Shape Edit"));
    // isHidden is used because the tab itself is not shown. isVisible would be false for its
    // children in any case, while isHidden tells whether a child was hidden explicitly.
    QVERIFY(!tab.findChild<SupportShapeEdit*>()->isHidden());
    QVERIFY(!tab.findChild<AutoSupportParaEdit*>()->isHidden());
}

// The choices are the powers of two up to the machine's sample count, so 8 gives four entries and
// 16 gives five. A count of 0 leaves the box empty.
void TestTunePanelWidgets::settingsAntiAliasPerMachine_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("samples 8") << 8 << QStringList{"1", "2", "4", "8"};
    QTest::newRow("samples 16") << 16 << QStringList{"1", "2", "4", "8", "16"};
    QTest::newRow("samples 0") << 0 << QStringList();
}

void TestTunePanelWidgets::settingsAntiAliasPerMachine()
{
    QFETCH(int, samples);
    QFETCH(QStringList, offered);
    TabSettings tab;
    LcdMachine machine = LcdMachineTypes[0];
    // Only the sample count of the built-in machine is replaced, so its resolution still has to
    // read 1440x2560 in every row.
    machine.samples = samples;
    QSignalSpy config(&tab, &TabSettings::autoConfigParaChanged);
    tab.SetMachine(machine);
    // Setting a machine refills several controls but must announce the resulting settings once.
    QCOMPARE(config.count(), 1);
    auto* box = child<QComboBox>(&tab, "sampleComboBox");
    QStringList got;
    for (int i = 0; i < box->count(); ++i)
        got << box->itemText(i);
    QCOMPARE(got, offered);
    QCOMPARE(child<QLineEdit>(&tab, "resolutionLineEdit")->text(), QStringLiteral("1440x2560"));
}

// The preference multiplies the exposure of the shown resin, not the exposure sent last. Starting
// from 8, the clicks 1, 2, 0, 2, 1 must give 12, 16, 8, 16, 12; multiplying the previous result
// would already give 24 at the second click.
void TestTunePanelWidgets::settingsPreferenceArithmetic()
{
    TabSettings tab;
    tab.SetResinPara(resinWithExposure(8));
    AutoConfigSlicePara config;
    config.mode = 0;
    config.prefer = AutoConfigSlicePara::Quality;
    config.para = resinWithExposure(8);
    QSignalSpy sent(&tab, &TabSettings::autoConfigParaChanged);
    tab.SetAutoConfigPara(config);
    QCOMPARE(sent.last().at(0).value<AutoConfigSlicePara>().para.normalExpTime, 8.0f);
    for (int prefer : {1, 2, 0, 2, 1}) {
        // Indexed by the preference number, so the order has to match the factors in
        // preferExposure.
        const char* names[] = {"qualityRadioButton", "speedRadioButton", "highspeedRadioButton"};
        child<QRadioButton>(&tab, names[prefer])->click();
        const AutoConfigSlicePara got = sent.last().at(0).value<AutoConfigSlicePara>();
        QCOMPARE(int(got.prefer), prefer);
        QCOMPARE(double(got.para.normalExpTime), preferExposure(prefer));
    }
    // The stored preference clicked again: emitted, unchanged.
    const int before = sent.count();
    // The loop ended on 1, so this is a click on the button that is already checked.
    child<QRadioButton>(&tab, "speedRadioButton")->click();
    QCOMPARE(sent.count(), before + 1);
    QCOMPARE(double(sent.last().at(0).value<AutoConfigSlicePara>().para.normalExpTime), preferExposure(1));

    // The same mode-0 record twice gives the same exposure twice.
    config.prefer = AutoConfigSlicePara::HighSpeed;
    // High speed on the base of 8 gives 16. If the setter scaled its own earlier result, the
    // second call would give 32.
    tab.SetAutoConfigPara(config);
    const float first = sent.last().at(0).value<AutoConfigSlicePara>().para.normalExpTime;
    tab.SetAutoConfigPara(config);
    QCOMPARE(sent.last().at(0).value<AutoConfigSlicePara>().para.normalExpTime, first);
    QCOMPARE(first, 16.0f);
}

// The button switches between the short form with the preference box and the full form with the
// single values. The way in sends mode 1 with the plain exposure, and the way back sends mode 0
// with the preference applied again.
void TestTunePanelWidgets::settingsMoreButton()
{
    TabSettings tab;
    tab.show();
    // isVisible is true only within a shown window, so the tab has to be on screen for these
    // checks.
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    tab.SetResinPara(resinWithExposure(8));
    auto* more = child<QPushButton>(&tab, "moreButton");
    auto* prefer = child<QWidget>(&tab, "ConfigSliceWidget");
    QVERIFY(prefer->isVisible());
    QVERIFY(!child<QLineEdit>(&tab, "offTimeLineEdit")->isVisible());
    QVERIFY(child<QComboBox>(&tab, "resinTypeComboBox")->isVisible());

    QSignalSpy sent(&tab, &TabSettings::autoConfigParaChanged);
    more->click();
    QVERIFY(!prefer->isVisible());
    QVERIFY(child<QLineEdit>(&tab, "offTimeLineEdit")->isVisible());
    AutoConfigSlicePara got = sent.last().at(0).value<AutoConfigSlicePara>();
    QCOMPARE(got.mode, 1);
    // In the full form the exposure is the resin's own 8, with no factor on it.
    QCOMPARE(got.para.normalExpTime, 8.0f);

    more->click();
    QVERIFY(prefer->isVisible());
    got = sent.last().at(0).value<AutoConfigSlicePara>();
    QCOMPARE(got.mode, 0);
    QCOMPARE(int(got.prefer), int(AutoConfigSlicePara::Speed));
    QVERIFY(child<QRadioButton>(&tab, "speedRadioButton")->isChecked());
    // Back in the short form Speed is selected, and 8 x 1.5 gives 12.
    QCOMPARE(got.para.normalExpTime, 12.0f);
}

// Mode 1 takes the exposure from the record as it stands. Mode 0 ignores that value and works it
// out from the resin set with SetResinPara, so the order of the two setters matters.
void TestTunePanelWidgets::settingsSetAutoConfigPara()
{
    TabSettings tab;
    tab.SetResinPara(resinWithExposure(8));
    AutoConfigSlicePara full;
    full.mode = 1;
    full.para = resinWithExposure(5);
    QSignalSpy sent(&tab, &TabSettings::autoConfigParaChanged);
    tab.SetAutoConfigPara(full);
    QVERIFY(child<QPushButton>(&tab, "moreButton")->isChecked());
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.last().at(0).value<AutoConfigSlicePara>().para.normalExpTime, 5.0f);

    AutoConfigSlicePara quick = full;
    // The record still carries an exposure of 5, which must not be used in this mode.
    quick.mode = 0;
    quick.prefer = AutoConfigSlicePara::HighSpeed;
    tab.SetAutoConfigPara(quick);
    QVERIFY(!child<QPushButton>(&tab, "moreButton")->isChecked());
    QVERIFY(child<QRadioButton>(&tab, "highspeedRadioButton")->isChecked());
    QCOMPARE(sent.last().at(0).value<AutoConfigSlicePara>().para.normalExpTime, 16.0f);  // shown resin 8 x 2

    AutoConfigSlicePara damaged = full;
    // An unknown mode is treated as the full form: it goes out as 1, with the record's exposure of
    // 5 kept.
    damaged.mode = 7;
    tab.SetAutoConfigPara(damaged);
    QVERIFY(child<QPushButton>(&tab, "moreButton")->isChecked());
    QCOMPARE(sent.last().at(0).value<AutoConfigSlicePara>().mode, 1);
    QCOMPARE(sent.last().at(0).value<AutoConfigSlicePara>().para.normalExpTime, 5.0f);
}

// An edit in the full form sends two signals, the resin first and then the complete settings, and
// the second one must already contain the edit.
void TestTunePanelWidgets::settingsEditOrder()
{
    TabSettings tab;
    AutoConfigSlicePara full;
    full.mode = 1;
    tab.SetAutoConfigPara(full);
    QStringList order;
    // Starts at -1, which no layer count equals, so a handler that is not called shows up in the
    // comparison.
    int layers = -1;
    connect(&tab, &TabSettings::resinParaChanged, this, [&] { order << "resin"; });
    connect(&tab, &TabSettings::autoConfigParaChanged, this, [&](AutoConfigSlicePara p) {
        order << "config";
        layers = p.para.bottLayers;
    });
    auto* bottom = child<QLineEdit>(&tab, "bottomLayersLineEdit");
    bottom->setText(QStringLiteral("7"));
    // setText does not emit editingFinished, so the end of the edit is signalled by hand.
    emit bottom->editingFinished();
    QCOMPARE(order, (QStringList{"resin", "config"}));
    QCOMPARE(layers, 7);

    QSignalSpy reset(&tab, &TabSettings::resinParaReset);
    child<QPushButton>(&tab, "sliceParaResetButton")->click();
    QCOMPARE(reset.count(), 1);
    // The reset request carries the values on display, with the 7 just entered, and not the
    // original ones; the receiver decides what to put in their place.
    QCOMPARE(reset.at(0).at(0).value<ResinPara>().bottLayers, 7);
}

// A record with preference 7 must not travel on: what comes out has to be 0, 1 or 2. The test does
// not fix which of them.
void TestTunePanelWidgets::settingsNeverEmitsAForeignPreference()
{
    TabSettings tab;
    QSignalSpy sent(&tab, &TabSettings::autoConfigParaChanged);
    AutoConfigSlicePara odd;
    odd.mode = 0;
    odd.prefer = AutoConfigSlicePara::PrintPrefer(7);
    tab.SetAutoConfigPara(odd);
    const int prefer = sent.last().at(0).value<AutoConfigSlicePara>().prefer;
    QVERIFY2(prefer >= 0 && prefer <= 2, qPrintable(QString("emitted preference %1").arg(prefer)));
    // Calls the inner widget directly with 3, the first number past the valid ones. The last
    // settings sent must still have the preference from before.
    tab.findChild<SliceSettingsWidget*>()->PreferChanged(3);
    QCOMPARE(int(sent.last().at(0).value<AutoConfigSlicePara>().prefer), prefer);
}

// The panel opens on the settings page with its button in the darker grey, and the other button in
// the lighter one. Style sheets are compared as whole strings, so even a change of spacing fails
// here.
void TestTunePanelWidgets::panelStartsOnSettings()
{
    TabToolWidget panel;
    QCOMPARE(child<QStackedWidget>(&panel, "toolWidget")->currentIndex(), 0);
    auto* settings = child<QToolButton>(&panel, "settingButton");
    auto* supports = child<QToolButton>(&panel, "supportsButton");
    QCOMPARE(settings->styleSheet(), QStringLiteral("background: rgb(83, 83, 83); border: none"));
    QCOMPARE(supports->styleSheet(), QStringLiteral("background: rgb(129, 131, 130); border: none"));
    // QIcon has no comparison, so both icons are rendered at 32 pixels and compared as images.
    const QImage light = QIcon(":/Platform/Icon/Settings_light.png").pixmap(32).toImage();
    QCOMPARE(settings->defaultAction()->icon().pixmap(32).toImage(), light);
    QCOMPARE(supports->defaultAction()->icon().pixmap(32).toImage(),
             QIcon(":/Platform/Icon/Supports.png").pixmap(32).toImage());
}

// Each page has its own mouse mode: the settings page sets Normal, and the supports page restores
// the tool used there last.
void TestTunePanelWidgets::panelTabsSwitchTheMouseMode()
{
    TabToolWidget panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy mode(&panel, &TabToolWidget::ChangeUIMode);
    auto* settings = child<QToolButton>(&panel, "settingButton");
    auto* supports = child<QToolButton>(&panel, "supportsButton");
    QTest::mouseClick(supports, Qt::LeftButton);
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.at(0).at(0).toString(), QStringLiteral("SupportAdd"));
    QCOMPARE(child<QStackedWidget>(&panel, "toolWidget")->currentIndex(), 1);
    QCOMPARE(supports->styleSheet(), QStringLiteral("background: rgb(83, 83, 83); border: none"));
    QTest::mouseClick(supports, Qt::LeftButton);
    // Clicking the tab that is already open announces the mode again, which differs from the tool
    // buttons inside the supports page.
    QCOMPARE(mode.count(), 2);
    panel.SetToolSupportModify();
    QCOMPARE(mode.last().at(0).toString(), QStringLiteral("SupportEdit"));
    QTest::mouseClick(settings, Qt::LeftButton);
    QCOMPARE(mode.last().at(0).toString(), QStringLiteral("Normal"));
    QTest::mouseClick(supports, Qt::LeftButton);
    // The edit tool was chosen before the visit to the settings page, so coming back must give
    // SupportEdit and not the initial SupportAdd.
    QCOMPARE(mode.last().at(0).toString(), QStringLiteral("SupportEdit"));
}

// Fires the signals of both pages through the meta-object system and checks that the panel passes
// each listed one on once. Signals are matched by their text, so a changed name or argument type
// shows up here even where the code still compiles.
void TestTunePanelWidgets::panelRelaysEverySignal()
{
    TabToolWidget panel;
    TabSettings* settings = panel.settingsPage();
    TabSupports* supports = panel.supportsPage();
    struct Relay {
        QObject* page;
        const char* from;
        const char* to;
    };
    // One pair differs in name: RemoveAllSupports of the page leaves the panel as
    // RemoveSeletedNodeAllSupports. The spelling has to stay as it is declared, since the lookup
    // is by text.
    const QList<Relay> relays = {
        {settings, SIGNAL(resinTypeChanged(QString)), SIGNAL(resinTypeChanged(QString))},
        {settings, SIGNAL(resinParaChanged(ResinPara)), SIGNAL(resinParaChanged(ResinPara))},
        {settings, SIGNAL(resinParaReset(ResinPara)), SIGNAL(resinParaReset(ResinPara))},
        {settings, SIGNAL(autoConfigParaChanged(AutoConfigSlicePara)), SIGNAL(autoConfigParaChanged(AutoConfigSlicePara))},
        {settings, SIGNAL(MachineSettingsChanged(LcdMachine)), SIGNAL(MachineSettingsChanged(LcdMachine))},
        {supports, SIGNAL(ChangeUIMode(QString)), SIGNAL(ChangeUIMode(QString))},
        {supports, SIGNAL(DeleteSelectedSupports()), SIGNAL(DeleteSelectedSupports())},
        {supports, SIGNAL(RemoveAllSupports()), SIGNAL(RemoveSeletedNodeAllSupports())},
        {supports, SIGNAL(AutoSupports()), SIGNAL(AutoSupports())},
        {supports, SIGNAL(SupportShapeChanged(int)), SIGNAL(SupportShapeChanged(int))},
        {supports, SIGNAL(ChangeSupportShape(SupportShapePara)), SIGNAL(ChangeSupportShape(SupportShapePara))},
        {supports, SIGNAL(ChangeAutoSupportPara(AutoSupportParameter)), SIGNAL(ChangeAutoSupportPara(AutoSupportParameter))},
        {supports, SIGNAL(resetSupportShapePara()), SIGNAL(resetSupportShapePara())},
        {supports, SIGNAL(resetAutoSupportPara()), SIGNAL(resetAutoSupportPara())},
    };
    // The spy is created inside the loop, so its count starts at 0 for each pair.
    for (const Relay& relay : relays) {
        QSignalSpy spy(&panel, relay.to);
        QVERIFY2(spy.isValid(), relay.to);
        const QMetaObject* meta = relay.page->metaObject();
        // The SIGNAL macro puts a marker character in front of the signature; from + 1 skips it,
        // because indexOfSignal expects the bare text.
        const QMetaMethod signal = meta->method(meta->indexOfSignal(QByteArray(relay.from + 1).constData()));
        QVERIFY2(signal.isValid(), relay.from);
        // Emit the page's signal with a default value of each argument.
        QList<QVariant> args;
        // invoke gets three arguments in every case, and the entries beyond the signal's own
        // parameters stay empty. The signals in the table have one parameter or none.
        QGenericArgument generic[3];
        for (int i = 0; i < signal.parameterCount(); ++i) {
            // The list owns the values and the generic arguments merely point into them, so it has
            // to live until invoke returns.
            args << QVariant(signal.parameterType(i), nullptr);
            generic[i] = QGenericArgument(args.last().typeName(), args.last().constData());
        }
        QVERIFY(signal.invoke(relay.page, Qt::DirectConnection, generic[0], generic[1], generic[2]));
        QVERIFY2(spy.count() == 1, relay.to);
    }

    // The machine reset passes its record by reference.
    int resets = 0;
    connect(&panel, &TabToolWidget::MachineSettingsReset, this, [&](LcdMachine& m) {
        ++resets;
        // A failed comparison leaves the lambda and not the test, but QtTest still records the
        // failure.
        QCOMPARE(m.type, LcdMachineTypes[3].type);
    });
    panel.SetMachine(LcdMachineTypes[3]);
    child<QPushButton>(&panel, "machineParaResetButton")->click();
    // Without this count the test would pass when the button emits nothing, because the check
    // inside the handler would not run.
    QCOMPARE(resets, 1);
}

// The panel keeps its width between 286 and 436 pixels: a request for 1000 ends at 436 and one for
// 100 at 286.
void TestTunePanelWidgets::panelWidth()
{
    TabToolWidget panel;
    QCOMPARE(panel.minimumWidth(), 286);
    QCOMPARE(panel.maximumWidth(), 436);
    panel.resize(1000, 600);
    QCOMPARE(panel.width(), 436);
    panel.resize(100, 600);
    QCOMPARE(panel.width(), 286);
}

// A name already in use is refused with a message, and a new one is added and selected. The book
// is held by a QPointer because closing it deletes it, which the end of the test checks.
void TestTunePanelWidgets::resinBookAddAndWarn()
{
    QPointer<ResinBookWidget> book = new ResinBookWidget;
    book->setResinList(kPresetsOf(), {"Custom_1"});
    auto* edit = child<QLineEdit>(book.data(), "resinEdit");
    auto* status = child<QLabel>(book.data(), "statusLabel");
    QSignalSpy added(book.data(), &ResinBookWidget::resinTempTypeAdded);
    QSignalSpy clicked(book.data(), &ResinBookWidget::resinTempTypeClicked);
    // The click comes before any text is entered, and the name the box starts with is refused as
    // already defined.
    child<QPushButton>(book.data(), "addButton")->click();
    QCOMPARE(status->text(), QStringLiteral("Resin Type Defined Before!"));
    QCOMPARE(added.count() + clicked.count(), 0);
    edit->setText(QStringLiteral("Custom_2"));
    // Entering another name clears the old message, so it does not stay beside a name it does not
    // apply to.
    QCOMPARE(status->text(), QString());

    QStringList order;
    connect(book.data(), &ResinBookWidget::resinTempTypeAdded, this, [&](QString n) { order << "added " + n; });
    connect(book.data(), &ResinBookWidget::resinTempTypeClicked, this, [&](QString n) { order << "clicked " + n; });
    child<QPushButton>(book.data(), "addButton")->click();
    // The name is announced as added before it is announced as clicked, so a host can create the
    // entry before it is asked to load it.
    QCOMPARE(order, (QStringList{"added Custom_2", "clicked Custom_2"}));
    auto* custom = child<QListView>(book.data(), "customListView");
    QCOMPARE(custom->currentIndex().data().toString(), QStringLiteral("Custom_2"));
    book->close();
    // The deletion may come later through the event loop, so the check waits for the pointer to
    // become null.
    QTRY_VERIFY(book.isNull());
}

// Names that contain a path separator, consist of two dots, are empty or contain a control
// character are refused, and the forward slash is covered both inside a name and at its start.
void TestTunePanelWidgets::resinBookRefusesPathNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../outside";
    QTest::newRow("absolute path") << "/tmp/x";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("empty") << "";
    QTest::newRow("control character") << QStringLiteral("a\nb");
}

void TestTunePanelWidgets::resinBookRefusesPathNames()
{
    QFETCH(QString, name);
    ResinBookWidget* book = new ResinBookWidget;
    book->setResinList(kPresetsOf(), {"Custom_1"});
    QSignalSpy added(book, &ResinBookWidget::resinTempTypeAdded);
    child<QLineEdit>(book, "resinEdit")->setText(name);
    child<QPushButton>(book, "addButton")->click();
    QCOMPARE(added.count(), 0);
    // Any message will do here, so its wording can change without touching this test.
    QVERIFY(!child<QLabel>(book, "statusLabel")->text().isEmpty());
    delete book;
}

// The last custom type cannot be deleted. With two of them, deleting one selects the other, so the
// book still has a current custom type afterwards.
void TestTunePanelWidgets::resinBookDelete()
{
    ResinBookWidget* book = new ResinBookWidget;
    book->setResinList(kPresetsOf(), {"Custom_1"});
    auto* custom = child<QListView>(book, "customListView");
    QSignalSpy deleted(book, &ResinBookWidget::resinTempTypeDeleted);
    custom->setCurrentIndex(custom->model()->index(0, 0));
    child<QPushButton>(book, "delButton")->click();
    QCOMPARE(deleted.count(), 0);

    book->setResinList(kPresetsOf(), {"Custom_1", "Custom_2"});
    // The index is taken anew, since one obtained before setResinList belongs to the old contents.
    custom->setCurrentIndex(custom->model()->index(0, 0));
    QStringList order;
    connect(book, &ResinBookWidget::resinTempTypeDeleted, this, [&](QString n) { order << "deleted " + n; });
    connect(book, &ResinBookWidget::resinTempTypeClicked, this, [&](QString n) { order << "clicked " + n; });
    child<QPushButton>(book, "delButton")->click();
    // The deletion is announced first, then the neighbour that takes over, so a host does not load
    // Custom_2 while Custom_1 still counts as present.
    QCOMPARE(order, (QStringList{"deleted Custom_1", "clicked Custom_2"}));
    delete book;
}

// Built-in types can be selected, edited and reset, but neither added to nor deleted: both buttons
// are disabled while one is selected and adding becomes possible again with a custom type.
void TestTunePanelWidgets::resinBookDefaultTypes()
{
    ResinBookWidget* book = new ResinBookWidget;
    book->setResinList(kPresetsOf(), {"Mine"});
    auto* defaults = child<QListView>(book, "defaultListView");
    QSignalSpy clicked(book, &ResinBookWidget::resinTempTypeClicked);
    // Emits the view's own signal, which runs the handler of a click without a shown window or a
    // mouse event.
    emit defaults->clicked(defaults->model()->index(1, 0));
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("Dental Castable"));
    QVERIFY(!child<QPushButton>(book, "addButton")->isEnabled());
    QVERIFY(!child<QPushButton>(book, "delButton")->isEnabled());
    auto* custom = child<QListView>(book, "customListView");
    emit custom->clicked(custom->model()->index(0, 0));
    QVERIFY(child<QPushButton>(book, "addButton")->isEnabled());

    QSignalSpy reset(book, &ResinBookWidget::resinTempParaReset);
    // Only the current index moves here, with no click, and the reset must use this row.
    defaults->setCurrentIndex(defaults->model()->index(2, 0));
    child<QPushButton>(book, "resetDefaultButton")->click();
    QCOMPARE(reset.at(0).at(0).toString(), QStringLiteral("Plant-based"));

    QSignalSpy changed(book, &ResinBookWidget::resinTempParaChanged);
    book->resinTempTypeLoaded(VelmoriaResinPara[1]);
    // Filling the form from a record is not an edit, so nothing may be sent back yet.
    QCOMPARE(changed.count(), 0);
    auto* type = child<QComboBox>(book, "resinTypeComboBox");
    // The type of a built-in resin is fixed, so its box shows the name but is locked.
    QVERIFY(!type->isEnabled());
    QCOMPARE(type->currentText(), QStringLiteral("Dental Castable"));
    auto* price = child<QLineEdit>(book, "resinPrinceLineEdit");
    price->setText(QStringLiteral("99"));
    emit price->editingFinished();
    QCOMPARE(changed.count(), 1);
    // One finished edit gives one signal with the record, in which the price is now 99.
    QCOMPARE(changed.at(0).at(0).value<ResinPara>().price, 99.0f);
    delete book;
}

// Each row holds a function that makes a new form and the object name of the control to be left in
// mid-edit. Forms inside other forms are listed too, because their parts are destroyed as children
// and not on their own.
void TestTunePanelWidgets::closingMidEditKeepsTheFormQuiet_data()
{
    OrlTest::addFormTableColumns();
    // The lambdas return different widget types; wrapping them in FormMaker gives the column one
    // type, which the table requires.
    const auto form = [](auto make) { return OrlTest::FormMaker(make); };
    QTest::newRow("automatic supports, angle") << form([] { return new AutoSupportParaEdit; }) << "autoAngleDoubleSpinBox";
    QTest::newRow("shape editor, middle diameter") << form([] { return new SupportShapeEdit; })
                                                   << "midDiameterDoubleSpinBox";
    QTest::newRow("top shape page, diameter") << form([] { return new TopShapePage; }) << "topDiameterDoubleSpinBox";
    QTest::newRow("middle shape page, diameter") << form([] { return new MidShapePage; }) << "midDiameterDoubleSpinBox";
    QTest::newRow("bottom shape page, thickness") << form([] { return new BottomShapePage; })
                                                  << "bottomThickDoubleSpinBox";
    QTest::newRow("raft shape page, thickness") << form([] { return new RaftShapePage; }) << "raftThickDoubleSpinBox";
    QTest::newRow("preference box, speed") << form([] { return new ConfigSliceWidget; }) << "speedRadioButton";
    // This form needs a call after its construction, so its maker switches the configuration mode
    // before handing the widget over.
    const OrlTest::FormMaker allSettings = [] {
        auto* settings = new SliceSettingsWidget;
        settings->SetConfigMode(true);
        return settings;
    };
    QTest::newRow("slice settings, exposure") << allSettings << "normalExposureLineEdit";
    // The same control is tested again below through the panel, where it sits one level deeper.
    QTest::newRow("settings tab, pixel size") << form([] { return new TabSettings; }) << "xyPixSizeLineEdit";
    QTest::newRow("supports tab, angle") << form([] { return new TabSupports; }) << "autoAngleDoubleSpinBox";
    QTest::newRow("panel, pixel size") << form([] { return new TabToolWidget; }) << "xyPixSizeLineEdit";
    QTest::newRow("resin template list, new name") << form([] { return new ResinEmendateWidget; }) << "resinEdit";
    QTest::newRow("resin book, new name") << form([] { return new ResinBookWidget; }) << "resinEdit";
    QTest::newRow("resin book, exposure") << form([] { return new ResinBookWidget; }) << "normalExposureLineEdit";
}

// The slot body is one call: the shared helper takes the current row and does the checking.
void TestTunePanelWidgets::closingMidEditKeepsTheFormQuiet() { OrlTest::checkQuietWhenDeletedMidEdit(); }

// The tests create widgets, so the program needs the QApplication that this macro sets up here.
QTEST_MAIN(TestTunePanelWidgets)
#include "tst_tunepanelwidgets.moc"
