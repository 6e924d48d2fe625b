/*
 * Drives the two resin forms through their child widgets and watches what they signal. Each test
 * builds its own form, finds edits and boxes by object name, changes them and reads the record
 * that resinParaChanged carries; the sliced form adds a second signal with a whole
 * AutoConfigSlicePara. Filling a form with setResinPara or setAutoConfigPara must stay silent,
 * while a finished edit must report once. Where the shown type matters, the type list is set
 * before the record.
 */
#include "resinparaconversation.h"
#include "formteardowncheck.h"
#include "resinparawidget.h"
#include "slicedresinparawidget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace {

// Stands in for a loaded translation of the preset names.
class PresetTranslator : public QTranslator {
public:
    // Qt sends no language change for a translator that calls itself empty, and without a loaded
    // file the base class would do so.
    bool isEmpty() const override { return false; }
    // A null string means "no translation here", so Qt falls back to the source text;
    // "Plant-based" takes that path and stays English.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "ResinParaConversation") != 0)
            return QString();
        if (qstrcmp(source, "Basic") == 0)
            return QStringLiteral("基础树脂");
        if (qstrcmp(source, "Dental Castable") == 0)
            return QStringLiteral("牙科铸造");
        return QString();
    }
};

// Same order as the rows of VelmoriaResinPara, so entry 1 is the type of VelmoriaResinPara[1].
const QStringList kPresets = {"Basic", "Dental Castable", "Plant-based"};

// findChild searches the whole widget tree and gives null when no T has that object name, so the
// names passed here must match those the forms set.
template <typename T>
T* child(QWidget& form, const char* name)
{
    return form.findChild<T*>(QString::fromLatin1(name));
}

// setText alone does not emit editingFinished, which normally comes from Enter or loss of focus.
// Emitting it by hand also skips the validator, so even an empty text reaches the form.
void finishEdit(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

} // namespace

// QtTest runs the slots in declaration order. A slot named with the suffix _data fills the table
// for the test of the same name, which then runs once per row.
class TestResinForms : public QObject {
    Q_OBJECT
private slots:
    void constructionEmitsNothing();
    void showsARecordSilently();
    void unknownSymbolAndCountShowTheDefault();
    void lineEdits_data();
    void lineEdits();
    void spinBoxesReportWhenEditingEnds();
    void choices();
    void typeListKeepsTheChoice();
    void translatedTypes();
    void slicedFormReportsTheConfiguration();

    void closingMidEditKeepsTheFormQuiet_data();
    void closingMidEditKeepsTheFormQuiet();
};

void TestResinForms::constructionEmitsNothing()
{
    ResinParaWidget form;
    QCOMPARE(form.objectName(), QStringLiteral("ResinParaWidget"));
    QCOMPARE(child<QComboBox>(form, "sampleComboBox")->count(), 5);
    // The rows follow SliceAntiCount (1, 2, 4, 8, 16), so row 4 is the last count.
    QCOMPARE(child<QComboBox>(form, "sampleComboBox")->itemText(4), QStringLiteral("16"));
    QCOMPARE(child<QComboBox>(form, "resinPriceComboBox")->itemText(0), CurrencySymbol[0]);
    QCOMPARE(child<QComboBox>(form, "resinPriceComboBox")->itemText(1), CurrencySymbol[1]);
    QVERIFY(child<QLineEdit>(form, "bottomLayersLineEdit")->validator());
}

void TestResinForms::showsARecordSilently()
{
    ResinParaWidget form;
    // Done before the spies exist, because the first list emits resinTypeChanged for its first
    // entry.
    form.setTypeList(kPresets);
    QSignalSpy changed(&form, &ResinParaWidget::resinParaChanged);
    QSignalSpy typed(&form, &ResinParaWidget::resinTypeChanged);
    form.setResinPara(VelmoriaResinPara[1]);
    QCOMPARE(child<QComboBox>(form, "resinTypeComboBox")->currentText(), QStringLiteral("Dental Castable"));
    // Prices and times show two decimals, the layer thickness three.
    QCOMPARE(child<QLineEdit>(form, "resinPrinceLineEdit")->text(), QStringLiteral("198.00"));
    QCOMPARE(child<QComboBox>(form, "resinPriceComboBox")->currentText(), QStringLiteral("$"));
    QCOMPARE(child<QLineEdit>(form, "LayerThickLineEdit")->text(), QStringLiteral("0.050"));
    QCOMPARE(child<QLineEdit>(form, "normalExposureLineEdit")->text(), QStringLiteral("8.00"));
    QCOMPARE(child<QComboBox>(form, "sampleComboBox")->currentText(), QStringLiteral("1"));
    // Neither count can be negative, so a sum of 0 proves both signals stayed silent.
    QCOMPARE(changed.count() + typed.count(), 0);
}

void TestResinForms::unknownSymbolAndCountShowTheDefault()
{
    ResinParaWidget form;
    ResinPara odd = VelmoriaResinPara[0];
    // Count 4 is row 2 of 1, 2, 4, 8, 16. Moving the box off row 0 first makes the later return to
    // row 0 a real change.
    odd.antiCount = 4;
    odd.currsym = CurrencySymbol[1];
    form.setResinPara(odd);
    QCOMPARE(child<QComboBox>(form, "sampleComboBox")->currentIndex(), 2);
    odd.currsym = QStringLiteral("€");
    // 3 is not one of the counts and the euro is not one of the two symbols, so both boxes must
    // fall back to row 0 instead of keeping the former choice.
    odd.antiCount = 3;
    form.setResinPara(odd);
    QCOMPARE(child<QComboBox>(form, "resinPriceComboBox")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(form, "sampleComboBox")->currentIndex(), 0);
}

void TestResinForms::lineEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::newRow("price") << "resinPrinceLineEdit" << "250.5" << "price" << 250.5;
    QTest::newRow("volume") << "resinVolumeLineEdit" << "500" << "volume" << 500.0;
    QTest::newRow("layer thickness") << "LayerThickLineEdit" << "0.025" << "layerHeight" << 0.025;
    QTest::newRow("exposure") << "normalExposureLineEdit" << "9.5" << "normalExpTime" << 9.5;
    QTest::newRow("off time") << "offTimeLineEdit" << "1.5" << "offTime" << 1.5;
    QTest::newRow("bottom exposure") << "bottomExposureLineEdit" << "45" << "bottExpTime" << 45.0;
    // The text is cut towards zero: 2.7 gives 2 layers, where rounding would give 3.
    QTest::newRow("bottom layers 2.7 truncate") << "bottomLayersLineEdit" << "2.7" << "bottLayers" << 2.0;
    QTest::newRow("not a number reads 0") << "offTimeLineEdit" << "" << "offTime" << 0.0;
}

void TestResinForms::lineEdits()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(double, stored);
    ResinParaWidget form;
    form.setResinPara(VelmoriaResinPara[0]);
    QSignalSpy changed(&form, &ResinParaWidget::resinParaChanged);
    // Starting from a filled record lets the test see that one edit changes its own field and
    // leaves the type alone.
    finishEdit(form.findChild<QLineEdit*>(edit), typed);
    QCOMPARE(changed.count(), 1);
    const ResinPara p = changed.at(0).at(0).value<ResinPara>();
    const QMap<QString, double> fields = {{"price", p.price},           {"volume", p.volume},
                                          {"layerHeight", p.layerHeight}, {"normalExpTime", p.normalExpTime},
                                          {"offTime", p.offTime},       {"bottExpTime", p.bottExpTime},
                                          {"bottLayers", p.bottLayers}};
    // Both sides go through float because the record stores floats: 0.025f widened to double is
    // not equal to the double 0.025. A field name missing from the map would read as 0.
    QCOMPARE(float(fields.value(field)), float(stored));
    QCOMPARE(p.type, VelmoriaResinPara[0].type);
}

void TestResinForms::spinBoxesReportWhenEditingEnds()
{
    ResinParaWidget form;
    QSignalSpy changed(&form, &ResinParaWidget::resinParaChanged);
    auto* lift = child<QDoubleSpinBox>(form, "zHeightDoubleSpinBox");
    // setValue changes the number but does not end the edit, so the form must wait; otherwise each
    // step of the spin box would send a record.
    lift->setValue(7.5);
    QCOMPARE(changed.count(), 0);
    emit lift->editingFinished();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ResinPara>().zLiftHeight, 7.5f);
    QCOMPARE(lift->maximum(), 99.99);
}

void TestResinForms::choices()
{
    ResinParaWidget form;
    QSignalSpy changed(&form, &ResinParaWidget::resinParaChanged);
    // Row 3 of 1, 2, 4, 8, 16 is count 8. The two choices send one record each, in the order made.
    child<QComboBox>(form, "sampleComboBox")->setCurrentIndex(3);
    child<QComboBox>(form, "resinPriceComboBox")->setCurrentIndex(1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).value<ResinPara>().antiCount, 8);
    QCOMPARE(changed.at(1).at(0).value<ResinPara>().currsym, CurrencySymbol[1]);
    // The valid rows are 0 to 4 for the counts and 0 to 1 for the symbols. These three calls lie
    // just outside and must not send anything, so the count stays at 2.
    form.PushAntiAlias(5);
    form.PushAntiAlias(-1);
    form.PushResinPriceSymbol(2);
    QCOMPARE(changed.count(), 2);
}

void TestResinForms::typeListKeepsTheChoice()
{
    ResinParaWidget form;
    QSignalSpy typed(&form, &ResinParaWidget::resinTypeChanged);
    form.setTypeList(kPresets);
    QCOMPARE(typed.count(), 1);  // the first list selects its first entry like a user's choice
    QCOMPARE(typed.at(0).at(0).toString(), QStringLiteral("Basic"));
    auto* box = child<QComboBox>(form, "resinTypeComboBox");
    box->setCurrentIndex(2);
    QCOMPARE(typed.count(), 2);
    // Setting the same list again must not look like a new choice.
    form.setTypeList(kPresets);
    QCOMPARE(typed.count(), 2);
    // The list is longer now, yet the chosen entry is found again by its text and no signal
    // follows.
    form.setTypeList(kPresets + QStringList{"Mine"});
    QCOMPARE(box->currentText(), QStringLiteral("Plant-based"));
    // The old choice is gone, so the box falls back to the first entry; unlike the very first
    // list, this sends no signal.
    form.setTypeList({"Custom_1", "Custom_2"});
    QCOMPARE(box->currentText(), QStringLiteral("Custom_1"));
    QCOMPARE(typed.count(), 2);
}

void TestResinForms::translatedTypes()
{
    PresetTranslator translator;
    // Installed before the form gets its list, so the entries are already translated when they are
    // filled in.
    QCoreApplication::installTranslator(&translator);
    ResinParaWidget form;
    form.setTypeList(kPresets);
    form.setResinPara(VelmoriaResinPara[0]);
    auto* box = child<QComboBox>(form, "resinTypeComboBox");
    QCOMPARE(box->currentText(), QStringLiteral("基础树脂"));
    QSignalSpy typed(&form, &ResinParaWidget::resinTypeChanged);
    box->setCurrentIndex(box->findText(QStringLiteral("牙科铸造")));
    QCOMPARE(typed.count(), 1);
    // The box shows the translated name, but the signal carries the English one, which is the name
    // the records use.
    QCOMPARE(typed.at(0).at(0).toString(), QStringLiteral("Dental Castable"));
    // Widgets receive the language change as a posted event, so the old names can still be there
    // right after this call; hence the retrying compare below.
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(box->itemText(0), QStringLiteral("Basic"));  // the language change renames the presets
}

void TestResinForms::slicedFormReportsTheConfiguration()
{
    SlicedResinParaWidget form;
    // isVisible is false for every child of a window not yet shown, so without this the two checks
    // for hidden widgets would pass for the wrong reason.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!child<QComboBox>(form, "resinTypeComboBox")->isVisible());
    QVERIFY(!child<QLineEdit>(form, "resinPrinceLineEdit")->isVisible());
    QVERIFY(!child<QLineEdit>(form, "LayerThickLineEdit")->isEnabled());
    QVERIFY(!child<QComboBox>(form, "sampleComboBox")->isEnabled());
    QVERIFY(child<QLineEdit>(form, "offTimeLineEdit")->isVisible());

    AutoConfigSlicePara config;
    config.mode = 1;
    config.para = VelmoriaResinPara[2];
    QSignalSpy resin(&form, &ResinParaWidget::resinParaChanged);
    QSignalSpy auto_(&form, &SlicedResinParaWidget::autoConfigParaChanged);
    form.setAutoConfigPara(config);
    QCOMPARE(resin.count() + auto_.count(), 0);

    // Spies count signals but cannot order two of them against each other. Both handlers append to
    // one list, which shows that the resin record goes out before the configuration.
    QStringList order;
    connect(&form, &ResinParaWidget::resinParaChanged, this, [&] { order << "resin"; });
    connect(&form, &SlicedResinParaWidget::autoConfigParaChanged, this, [&] { order << "config"; });
    finishEdit(child<QLineEdit>(form, "offTimeLineEdit"), QStringLiteral("2.25"));
    QCOMPARE(order, (QStringList{"resin", "config"}));
    // Filling the form was silent, so entry 0 belongs to this edit. It holds the new off time
    // together with the type from the configuration set earlier.
    const AutoConfigSlicePara sent = auto_.at(0).at(0).value<AutoConfigSlicePara>();
    QCOMPARE(sent.para.offTime, 2.25f);
    QCOMPARE(sent.para.type, VelmoriaResinPara[2].type);

    // Individual settings stand for mode 0 and switching them off returns to mode 1; each switch
    // is reported at once.
    form.setUseIndividual(true);
    QCOMPARE(auto_.last().at(0).value<AutoConfigSlicePara>().mode, 0);
    form.setUseIndividual(false);
    QCOMPARE(auto_.last().at(0).value<AutoConfigSlicePara>().mode, 1);
    // The new screen size reaches the range in the same signal: 1440 * 2560 = 3686400 pixels.
    form.setMachine(LcdMachineTypes[0]);
    QCOMPARE(auto_.last().at(0).value<AutoConfigSlicePara>().range.screenPixels, 1440 * 2560);
}

void TestResinForms::closingMidEditKeepsTheFormQuiet_data()
{
    OrlTest::addFormTableColumns();
    // Rows hold functions that build a form, so no widget is created while the table is being
    // filled. Each form is tried with one line edit and one spin box.
    const OrlTest::FormMaker resinForm = [] { return new ResinParaWidget; };
    const OrlTest::FormMaker slicedForm = [] { return new SlicedResinParaWidget; };
    QTest::newRow("resin form, price") << resinForm << "resinPrinceLineEdit";
    QTest::newRow("resin form, lift height") << resinForm << "zHeightDoubleSpinBox";
    QTest::newRow("sliced resin form, exposure") << slicedForm << "normalExposureLineEdit";
    QTest::newRow("sliced resin form, retract speed") << slicedForm << "zRetractSpeedDoubleSpinBox";
}

void TestResinForms::closingMidEditKeepsTheFormQuiet() { OrlTest::checkQuietWhenDeletedMidEdit(); }

// Widgets need a QApplication, which this macro creates; the GUI-less variant would not do.
QTEST_MAIN(TestResinForms)
#include "tst_resinforms.moc"
