/*
 * Runs Qt Test cases against two units: LayerParaRanges, which joins consecutive layers with
 * matching parameters into ranges, and LayerParaSettingWidget, the form that edits one such range.
 * The range cases put a list of layers into an in-memory sliced file, call Update to build the
 * ranges, then move, edit or stream them. The form cases find the child widgets by object name,
 * type into them and inspect the LayerParaRange carried by the change signal. LayerParaRange is
 * the value both halves have in common; no case connects the two classes directly. The last case
 * deletes the form in the middle of an edit.
 */
#include "layerparasettingwidget.h"
#include "layerpararanges.h"
#include "formteardowncheck.h"
#include "slicedfile.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextStream>
#include <QtTest>

#include <limits>

namespace {

// A sliced file whose layers are given in the test; a layer past the table reads as zeros, as
// the olk-family container does. Only the two operations the ranges use do anything.
class FakeSlicedFile : public SlicedFile {
public:
    explicit FakeSlicedFile(QVector<PerLayerPara> layers) : m_layers(std::move(layers)) {}
    bool GetPerLayerPara(PerLayerPara& out, int layer) override
    {
        // Counts every call, including those past the table, so a test can tell how often Update
        // goes to the file.
        ++reads;
        out = layer >= 0 && layer < m_layers.size() ? m_layers.at(layer) : PerLayerPara();
        // Success is reported even past the last layer, so a caller cannot find the end of the
        // file from the result and has to rely on GetLayerCount.
        return true;
    }
    int GetLayerCount() const override { return m_layers.size(); }
    QObject* GetQObject() override { return this; }
    QString GetFilePath() const override { return QString(); }
    void SetStepCallback(std::function<void(int)>) override {}
    bool SetMachineFile(const QString&) override { return false; }
    bool SetSliceParaFile(const QString&) override { return false; }
    void SetLayerCount(int) override {}
    bool SetLayerParaFile(const QString&) override { return false; }
    bool SetPreviewImage(QImage&) override { return false; }
    bool WriteFile(const QString&) override { return false; }
    bool Open(const QString&, QIODevice::OpenMode) override { return false; }
    bool Close() override { return false; }
    QString GetLayerFileName(int) const override { return QString(); }
    bool ReadHeaders(const QString&) override { return false; }
    bool ExtractFiles(const QString&) override { return false; }
    bool ExportMachineFile(const QString&) override { return false; }
    bool ExportSliceParaFile(const QString&) override { return false; }
    bool ExportPrintInfo(const QString&) override { return false; }
    bool GetPreviewImage(QImage&, const QString&) override { return false; }
    bool GetLayerImage(QImage*, int) override { return false; }
    bool GetLayerBits(QBitArray&, int) override { return false; }
    bool GetLayerParaState(bool*) override { return false; }
    // Swaps the table without notifying anyone; ranges already built stay as they were until
    // Update runs again.
    void setLayers(QVector<PerLayerPara> layers) { m_layers = std::move(layers); }
    int reads = 0;

private:
    QVector<PerLayerPara> m_layers;
};

// The argument order is the member order of PerLayerPara and also the column order of the streamed
// text: lift distance, exposure, lift speed, layer height.
PerLayerPara para(float lift, float exposure, float speed, float height) { return PerLayerPara{lift, exposure, speed, height}; }

// count layers: the first `bottom` exposed 60 s, the rest 8 s.
QVector<PerLayerPara> bottomAndNormal(int bottom, int count)
{
    QVector<PerLayerPara> layers;
    for (int i = 0; i < count; ++i)
        layers.append(para(6, i < bottom ? 60 : 8, 3, 0.05f));
    return layers;
}

LayerParaRanges rangesOf(const QVector<PerLayerPara>& layers)
{
    // The shared pointer takes ownership of the fake, so the file lives as long as a
    // LayerParaRanges that holds it. Update is a separate step: the ranges come from that call.
    LayerParaRanges ranges(QSharedPointer<SlicedFile>(new FakeSlicedFile(layers)));
    ranges.Update();
    return ranges;
}

QStringList streamed(LayerParaRanges& ranges)
{
    QString text;
    QTextStream out(&text);
    ranges.StreamOut(out);
    // Splitting after a final newline would leave an empty last entry; dropping empty parts makes
    // the list size equal the number of written lines.
    return text.split('\n', Qt::SkipEmptyParts);
}

using Bounds = QVector<QPair<int, int>>;

} // namespace

// QFETCH and addColumn pass table values through Qt's meta-type system. The macro specialises a Qt
// template, so it has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Bounds)

class TestLayerTune : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot without
    // the suffix then runs once per row. Renaming one of a pair breaks the link.
    void grouping_data();
    void grouping();
    void oneReadPerLayer();
    void noLayersGiveNoRangeAndNoLine();
    void currentRangeFollowsTheLayer();
    void editedRangeIsWrittenBack();
    void streamText();
    void copiesAreIndependent();

    void editorStartsEmptyAndLocked();
    void editorEditModeShowsBounds();
    void editorEmitsTheWholeRange();
    void editorReadsOnlyFiniteNumbers_data();
    void editorReadsOnlyFiniteNumbers();
    void editorSettersStayQuiet();
    void editorLeavingAFieldUnchangedKeepsTheValue();

    void closingMidEditKeepsTheFormQuiet_data();
    void closingMidEditKeepsTheFormQuiet();
};

void TestLayerTune::grouping_data()
{
    QTest::addColumn<QVector<PerLayerPara>>("layers");
    QTest::addColumn<Bounds>("bounds");
    QTest::newRow("all layers equal") << QVector<PerLayerPara>(40, para(6, 8, 3, 0.05f)) << Bounds{{0, 39}};
    QTest::newRow("6 bottom layers then normal") << bottomAndNormal(6, 300) << Bounds{{0, 5}, {6, 299}};
    // Values are compared in thousandths: 6.0001 and 6.0004 become 6000.1 and 6000.4, which are
    // both 6000 once the fraction is dropped.
    QTest::newRow("difference below 1/1000 stays together")
        << QVector<PerLayerPara>{para(6.0001f, 8, 3, 0.05f), para(6.0004f, 8, 3, 0.05f)} << Bounds{{0, 1}};
    // This row pins truncation against rounding. 0.0999 is 99.9 thousandths and 0.1 is 100;
    // truncated they give 99 and 100 and split, while rounding would make both 100 and join them.
    QTest::newRow("0.0999 against 0.1 splits")
        << QVector<PerLayerPara>{para(6, 8, 3, 0.0999f), para(6, 8, 3, 0.1f)} << Bounds{{0, 0}, {1, 1}};
    // Layers 0 and 3 are equal but not adjacent, so they stay separate ranges: only neighbours are
    // joined.
    QTest::newRow("a run in the middle")
        << QVector<PerLayerPara>{para(1, 8, 3, 0.05f), para(2, 8, 3, 0.05f), para(2, 8, 3, 0.05f), para(1, 8, 3, 0.05f)}
        << Bounds{{0, 0}, {1, 2}, {3, 3}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN never equals itself and an int cannot hold infinity or 1e30 thousandths, so neither a
    // plain float comparison nor a bare cast would do here. Equal neighbours must still join, and
    // each kind must stay apart from the normal last layer.
    QTest::newRow("damaged values past any int group with their equals")
        << QVector<PerLayerPara>{para(nan, 8, 3, 0.05f), para(nan, 8, 3, 0.05f), para(6, inf, 3, 0.05f),
                                 para(6, inf, 3, 0.05f), para(6, 8, 1e30f, 0.05f), para(6, 8, 3, 0.05f)}
        << Bounds{{0, 1}, {2, 3}, {4, 4}, {5, 5}};
    // Guards against folding everything an int cannot hold into one common key: NaN, a huge
    // positive and a huge negative lift must remain three ranges.
    QTest::newRow("NaN against a huge value splits")
        << QVector<PerLayerPara>{para(nan, 8, 3, 0.05f), para(1e30f, 8, 3, 0.05f), para(-1e30f, 8, 3, 0.05f)}
        << Bounds{{0, 0}, {1, 1}, {2, 2}};
}

void TestLayerTune::grouping()
{
    QFETCH(QVector<PerLayerPara>, layers);
    QFETCH(Bounds, bounds);
    LayerParaRanges ranges = rangesOf(layers);
    QVERIFY(!ranges.IsRangeListEmpty());
    Bounds got;
    // The loop runs once per expected range. With too few ranges the last one repeats and the
    // bounds differ; with one too many the bounds still match, but the final NextRange moves on
    // and the check after the loop fails.
    for (int i = 0; i < bounds.size(); ++i) {
        const LayerParaRange r = ranges.GetRangePara();
        got.append({r.start, r.end});
        QCOMPARE(r.para.exposureTime, layers.at(r.start).exposureTime);
        ranges.NextRange();
    }
    QCOMPARE(got, bounds);
    QCOMPARE(ranges.GetRangePara().start, bounds.last().first);  // NextRange stops at the last
}

void TestLayerTune::oneReadPerLayer()
{
    // The raw pointer is kept only to read the counter; the shared pointer on the next line owns
    // the object, so it must not be deleted here.
    auto* file = new FakeSlicedFile(bottomAndNormal(3, 50));
    LayerParaRanges ranges{QSharedPointer<SlicedFile>(file)};
    ranges.Update();
    // 50 layers cost 51 reads: one per layer and a single extra one. A second pass over the layers
    // would push the count to about 100.
    QCOMPARE(file->reads, 51);
}

void TestLayerTune::noLayersGiveNoRangeAndNoLine()
{
    LayerParaRanges ranges = rangesOf({});
    QVERIFY2(ranges.IsRangeListEmpty(), "a file without layers has no range");
    const LayerParaRange r = ranges.GetRangePara();
    QCOMPARE(r.start, 0);
    QCOMPARE(r.end, 0);
    QCOMPARE(r.para.exposureTime, 0.0f);
    // With no range to act on, moving and writing back must both do nothing; an entry added by
    // mistake would show up as a streamed line.
    ranges.ChangeRange(3);
    ranges.SetRangePara(LayerParaRange{0, 0, para(1, 1, 1, 1)});
    QCOMPARE(streamed(ranges), QStringList());

    // A null file is accepted as well: Update has to cope with it and leave the list empty.
    LayerParaRanges unset{QSharedPointer<SlicedFile>()};
    unset.Update();
    QVERIFY(unset.IsRangeListEmpty());
}

void TestLayerTune::currentRangeFollowsTheLayer()
{
    QVector<PerLayerPara> layers = bottomAndNormal(5, 20);
    for (int i = 15; i < 20; ++i)
        layers[i].zLiftSpeed = 1;
    // Layers 15 to 19 differ from 5 to 14 only in lift speed, which is enough to start a third
    // range.
    LayerParaRanges ranges = rangesOf(layers);  // 0-4, 5-14, 15-19
    ranges.ChangeRange(17);
    QCOMPARE(ranges.GetRangePara().start, 15);
    ranges.ChangeRange(2);
    QCOMPARE(ranges.GetRangePara().start, 0);
    ranges.ChangeRange(9);
    QCOMPARE(ranges.GetRangePara().start, 5);
    // Layer 400 lies in no range, so the current one, 5-14, stays selected.
    ranges.ChangeRange(400);
    QCOMPARE(ranges.GetRangePara().start, 5);
    // The first step back reaches 0-4, and the second has nowhere to go and stays there, mirroring
    // NextRange at the other end.
    ranges.PreRange();
    ranges.PreRange();
    QCOMPARE(ranges.GetRangePara().start, 0);

    // A list rebuilt shorter leaves the current index behind: no range is current, and the next
    // change searches the whole list.
    auto* file = new FakeSlicedFile(layers);
    LayerParaRanges rebuilt{QSharedPointer<SlicedFile>(file)};
    rebuilt.Update();
    // Selects the third range, index 2. After the rebuild below only one range, 0-9, is left, so
    // that index points past the end and GetRangePara must answer with zeros.
    rebuilt.ChangeRange(17);
    file->setLayers(QVector<PerLayerPara>(10, para(6, 8, 3, 0.05f)));
    rebuilt.Update();
    QCOMPARE(rebuilt.GetRangePara().end, 0);
    QCOMPARE(rebuilt.GetRangePara().para.exposureTime, 0.0f);
    rebuilt.ChangeRange(4);
    QCOMPARE(rebuilt.GetRangePara().end, 9);
}

void TestLayerTune::editedRangeIsWrittenBack()
{
    LayerParaRanges ranges = rangesOf(bottomAndNormal(2, 6));
    ranges.ChangeRange(4);
    // The current range is 2-5, so bounds 2-4 match nothing and the edit is dropped. SetRangePara
    // finds its target by both bounds, not by the current position.
    ranges.SetRangePara(LayerParaRange{2, 4, para(9, 9, 9, 9)});  // bounds of no range
    QCOMPARE(ranges.GetRangePara().para.exposureTime, 8.0f);
    // Writing to 0-1 while 2-5 is current changes the stored range but does not move the
    // selection, which is why PreRange is needed to see the result.
    ranges.SetRangePara(LayerParaRange{0, 1, para(5, 30, 2, 0.05f)});  // before the current one
    QCOMPARE(ranges.GetRangePara().start, 2);
    ranges.PreRange();
    QCOMPARE(ranges.GetRangePara().para.exposureTime, 30.0f);
    QCOMPARE(ranges.GetRangePara().para.zLiftDistance, 5.0f);
    const QStringList lines = streamed(ranges);
    // Streaming expands ranges back into one line per layer: two edited lines for 0-1 and four
    // untouched ones for 2-5.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(0), QStringLiteral("5,30,2,0.05"));
    QCOMPARE(lines.at(1), QStringLiteral("5,30,2,0.05"));
    QCOMPARE(lines.at(2), QStringLiteral("6,8,3,0.05"));
}

void TestLayerTune::streamText()
{
    LayerParaRanges ranges = rangesOf({para(6, 8, 3, 0.00001f), para(0.5f, 12.25f, 3, 0.00001f)});
    // The text follows QTextStream's default number format, which keeps six significant digits and
    // switches to an exponent for very small values; 0.00001 therefore appears as 1e-05.
    QCOMPARE(streamed(ranges), (QStringList{"6,8,3,1e-05", "0.5,12.25,3,1e-05"}));
}

void TestLayerTune::copiesAreIndependent()
{
    LayerParaRanges ranges = rangesOf(bottomAndNormal(2, 6));
    LayerParaRanges copy(ranges);
    // The copy starts on its own first range, 0-1. If the two objects shared one list, the
    // original would show 1 instead of 60 afterwards.
    copy.SetRangePara(LayerParaRange{0, 1, para(1, 1, 1, 1)});
    QCOMPARE(ranges.GetRangePara().para.exposureTime, 60.0f);
    QCOMPARE(copy.GetRangePara().para.exposureTime, 1.0f);
}

void TestLayerTune::editorStartsEmptyAndLocked()
{
    LayerParaSettingWidget editor;
    QCOMPARE(editor.objectName(), QStringLiteral("LayerParaSettingWidget"));
    for (const char* name : {"zLiftDistanceEdit", "zLiftSpeedEdit", "expTimeEdit", "zLayerHeightEdit"}) {
        auto* edit = editor.findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY2(edit, name);
        QCOMPARE(edit->text(), QStringLiteral("0.000"));
        QVERIFY2(!edit->isEnabled(), name);
    }
    for (const char* name : {"rangeStartSpinBox", "rangeEndSpinBox"}) {
        auto* box = editor.findChild<QSpinBox*>(QString::fromLatin1(name));
        QCOMPARE(box->value(), 0);
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->maximum(), 10000);
    }
    // Unlocking reaches the editable parameters only: layer height and the range bounds stay
    // disabled, so the user cannot change them here.
    editor.setWidgetsEnable(true);
    QVERIFY(editor.findChild<QLineEdit*>("expTimeEdit")->isEnabled());
    QVERIFY(!editor.findChild<QLineEdit*>("zLayerHeightEdit")->isEnabled());
    QVERIFY(!editor.findChild<QSpinBox*>("rangeStartSpinBox")->isEnabled());
    // The maximum comes first and the minimum second, the reverse of QSpinBox::setRange.
    editor.setRange(50, 10);
    QCOMPARE(editor.findChild<QSpinBox*>("rangeEndSpinBox")->minimum(), 10);
    QCOMPARE(editor.findChild<QSpinBox*>("rangeEndSpinBox")->maximum(), 50);
}

void TestLayerTune::editorEditModeShowsBounds()
{
    LayerParaSettingWidget editor;
    editor.show();
    // isVisible is false for any child of a window that is not shown, so without this the hidden
    // checks below would pass for the wrong reason.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.LayerParaEditMode(false);
    // The bounds are set while their boxes are hidden; they must still be stored, as the values 6
    // and 299 read after switching edit mode on prove.
    editor.setLayerRange(LayerParaRange{6, 299, para(6, 8, 3, 0.05f)});
    QVERIFY(!editor.findChild<QLabel*>("rangeStartLabel")->isVisible());
    QVERIFY(!editor.findChild<QSpinBox*>("rangeEndSpinBox")->isVisible());
    QCOMPARE(editor.findChild<QLineEdit*>("expTimeEdit")->text(), QStringLiteral("8.000"));
    QCOMPARE(editor.findChild<QLineEdit*>("zLayerHeightEdit")->text(), QStringLiteral("0.050"));
    editor.LayerParaEditMode(true);
    QVERIFY(editor.findChild<QLabel*>("rangeStartLabel")->isVisible());
    QCOMPARE(editor.findChild<QSpinBox*>("rangeStartSpinBox")->value(), 6);
    QCOMPARE(editor.findChild<QSpinBox*>("rangeEndSpinBox")->value(), 299);
}

void TestLayerTune::editorEmitsTheWholeRange()
{
    LayerParaSettingWidget editor;
    editor.setWidgetsEnable(true);
    editor.setLayerRange(LayerParaRange{6, 299, para(6, 8, 3, 0.05f)});
    QSignalSpy changed(&editor, &LayerParaSettingWidget::LayerParaRangeChanged);
    auto* exposure = editor.findChild<QLineEdit*>("expTimeEdit");
    exposure->setText(QStringLiteral("abc"));
    // setText does not raise editingFinished, so the signal is emitted by hand to stand for Enter
    // or loss of focus.
    emit exposure->editingFinished();
    QCOMPARE(changed.count(), 1);
    auto range = changed.at(0).at(0).value<LayerParaRange>();
    QCOMPARE(range.start, 6);
    QCOMPARE(range.end, 299);
    // Text that is not a number is stored as 0 while the field keeps what was typed; the other
    // parameters and the bounds travel along unchanged.
    QCOMPARE(range.para.exposureTime, 0.0f);
    QCOMPARE(range.para.zLiftDistance, 6.0f);
    QCOMPARE(exposure->text(), QStringLiteral("abc"));

    auto* speed = editor.findChild<QLineEdit*>("zLiftSpeedEdit");
    speed->setText(QStringLiteral("2.5"));
    emit speed->editingFinished();
    range = changed.at(1).at(0).value<LayerParaRange>();
    QCOMPARE(range.para.zLiftSpeed, 2.5f);
    // The exposure is still 0 from the first edit: the form builds each signal on its own updated
    // range, not on the one last passed to setLayerRange.
    QCOMPARE(range.para.exposureTime, 0.0f);
}

void TestLayerTune::editorReadsOnlyFiniteNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("stored");
    QTest::newRow("plain") << "12.5" << 12.5f;
    QTest::newRow("blanks around") << " 7 " << 7.0f;
    QTest::newRow("nan") << "nan" << 0.0f;
    QTest::newRow("inf") << "inf" << 0.0f;
    QTest::newRow("-inf") << "-inf" << 0.0f;
    // 1e40 is a valid double but exceeds the float limit of about 3.4e38, so it would turn into
    // infinity when narrowed.
    QTest::newRow("past the float range") << "1e40" << 0.0f;
}

void TestLayerTune::editorReadsOnlyFiniteNumbers()
{
    QFETCH(QString, text);
    QFETCH(float, stored);
    LayerParaSettingWidget editor;
    editor.setWidgetsEnable(true);
    // The starting values 6, 60 and 3 differ from every stored value in the table, so each of the
    // three edits counts as a change and sends one signal.
    editor.setLayerRange(LayerParaRange{0, 5, para(6, 60, 3, 0.05f)});
    QSignalSpy changed(&editor, &LayerParaSettingWidget::LayerParaRangeChanged);
    for (const char* name : {"zLiftDistanceEdit", "zLiftSpeedEdit", "expTimeEdit"}) {
        auto* edit = editor.findChild<QLineEdit*>(QString::fromLatin1(name));
        edit->setText(text);
        emit edit->editingFinished();
    }
    QCOMPARE(changed.count(), 3);
    const PerLayerPara p = changed.last().at(0).value<LayerParaRange>().para;
    QCOMPARE(p.zLiftDistance, stored);
    QCOMPARE(p.zLiftSpeed, stored);
    QCOMPARE(p.exposureTime, stored);
    QCOMPARE(p.layerHeight, 0.05f);
}

void TestLayerTune::editorSettersStayQuiet()
{
    LayerParaSettingWidget editor;
    QSignalSpy changed(&editor, &LayerParaSettingWidget::LayerParaRangeChanged);
    editor.setLayerRange(LayerParaRange{0, 5, para(6, 60, 3, 0.05f)});
    PerLayerPara p = para(1, 2, 3, 4);
    editor.setLayerPara(p);
    editor.LayerParaEditMode(false);
    // Filling the form from code must not look like a user edit; a caller that reacts to the
    // signal by setting the form again could otherwise loop.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(editor.findChild<QLineEdit*>("zLiftDistanceEdit")->text(), QStringLiteral("1.000"));
}

void TestLayerTune::editorLeavingAFieldUnchangedKeepsTheValue()
{
    LayerParaSettingWidget editor;
    editor.setWidgetsEnable(true);
    // The fields show three decimals, so 2.5006 reads 2.501 and 6.0004 reads 6.000. Parsing that
    // text back on leaving a field would quietly alter the stored value, hence no signal may
    // follow.
    editor.setLayerRange(LayerParaRange{0, 5, para(6.0004f, 2.5006f, 3, 0.05f)});
    QSignalSpy changed(&editor, &LayerParaSettingWidget::LayerParaRangeChanged);
    auto* exposure = editor.findChild<QLineEdit*>("expTimeEdit");
    QCOMPARE(exposure->text(), QStringLiteral("2.501"));
    emit exposure->editingFinished();
    emit editor.findChild<QLineEdit*>("zLiftDistanceEdit")->editingFinished();
    QCOMPARE(changed.count(), 0);

    auto* speed = editor.findChild<QLineEdit*>("zLiftSpeedEdit");
    speed->setText(QStringLiteral("2"));
    emit speed->editingFinished();
    QCOMPARE(changed.count(), 1);
    const PerLayerPara sent = changed.at(0).at(0).value<LayerParaRange>().para;
    QCOMPARE(sent.zLiftSpeed, 2.0f);
    // Editing the speed must send the other parameters at full precision, not as displayed: 2.5006
    // rather than 2.501.
    QCOMPARE(sent.exposureTime, 2.5006f);
    QCOMPARE(sent.zLiftDistance, 6.0004f);
}

void TestLayerTune::closingMidEditKeepsTheFormQuiet_data()
{
    OrlTest::addFormTableColumns();
    // Each call builds a fresh form without a parent, and whoever calls the maker takes it over.
    // The form is filled and unlocked first, since a disabled field could not be in the middle of
    // an edit.
    const OrlTest::FormMaker editor = [] {
        auto* form = new LayerParaSettingWidget;
        form->setLayerRange(LayerParaRange{6, 299, para(6, 8, 3, 0.05f)});
        form->setWidgetsEnable(true);
        return form;
    };
    // The second column is the object name of the field being edited and has to match the name set
    // in the form.
    QTest::newRow("layer editor, lift distance") << editor << "zLiftDistanceEdit";
    QTest::newRow("layer editor, exposure") << editor << "expTimeEdit";
}

void TestLayerTune::closingMidEditKeepsTheFormQuiet() { OrlTest::checkQuietWhenDeletedMidEdit(); }

// Creates the application object before the slots run, which widgets require. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TestLayerTune)
#include "tst_layertune.moc"
