// The play bar of the sliced-file window driven offscreen with a sliced file held in memory and
// a "print.info" written by the test: the totals it shows, the slider as the one layer source,
// the play timer and the range mode of the step slots.

#include "autoconfigslicepara.h"
#include "fakeslicedfile.h"
#include "playslider.h"
#include "playtoolswidget.h"
#include "printtime.h"
#include "slicedplaytoolbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

using PrintInfo = QMap<QString, QString>;

// QIcon has no comparison of its own, so icons are compared as pixels. The fixed size and format
// keep two renderings of the same picture from differing in anything but content.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool showsIcon(QPushButton *button, const char *path)
{
    return iconImage(button->icon()) == iconImage(QIcon(QString::fromLatin1(path)));
}

// Builds the expected text by whole-number division, so seconds are cut off rather than rounded:
// 3725 gives "01:02/". Hours are not wrapped at 24. The total is passed as finished text because
// it comes from "print.info" and not from the slice parameters.
QString elapsedLabel(unsigned int seconds, const QString &total)
{
    return QStringLiteral("%1:%2/")
               .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
               .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
           + total;
}

// The bar with its parts, opened on a file of the given layers unless layers < 0.
struct Bar {
    // Must stay the first member: members are initialised in the order of declaration, and the
    // pointers below search this bar for their widgets.
    SlicedPlayToolBar bar;
    PlaySlider *slider = bar.findChild<PlaySlider *>(QStringLiteral("playSlider"));
    QLabel *time = bar.findChild<QLabel *>(QStringLiteral("printedTime"));
    PlayToolsWidget *tools = bar.findChild<PlayToolsWidget *>(QStringLiteral("toolWidget"));
    QSpinBox *spin = bar.findChild<QSpinBox *>(QStringLiteral("layerSpinBox"));
    QPushButton *play = bar.findChild<QPushButton *>(QStringLiteral("playButton"));
    QLineEdit *volume = bar.findChild<QLineEdit *>(QStringLiteral("volumeEdit"));
    QLineEdit *cost = bar.findChild<QLineEdit *>(QStringLiteral("costEdit"));
    // Looked up at each call instead of being stored like the others. The result may be null,
    // which playRunsToTheEndAndStops() checks before it uses it.
    QTimer *timer() const { return tools->findChild<QTimer *>(); }
};

} // namespace

class TestSlicedPlayToolBar : public QObject {
    Q_OBJECT

private slots:
    void init();
    void formBeforeAFile();
    void totalsFromPrintInfo_data();
    void totalsFromPrintInfo();
    void layerSelectionShowsElapsedTime();
    void spinBoxGoesThroughTheSlider();
    void playRunsToTheEndAndStops();
    void playAtTheEndStartsOver();
    void terminateTimerKeepsThePauseIcon();
    void stepSlots_data();
    void stepSlots();

private:
    // Has to be called before open(), since the totals are expected on the bar as soon as the file
    // is opened.
    void writePrintInfo(const PrintInfo &values);
    QString workDir() const { return m_dir->path() + QLatin1Char('/'); }
    void open(Bar &bar, int layers)
    {
        // The bar receives the folder along with the file, because the totals come from
        // "print.info" in that folder and not from the sliced file.
        bar.bar.SlicedFileOpened(QSharedPointer<SlicedFile>(new FakeSlicedFile(layers)), workDir());
    }

    QScopedPointer<QTemporaryDir> m_dir;
};

void TestSlicedPlayToolBar::init()
{
    // A new folder for each test and data row, so that the row without a "print.info" does not
    // find the one written for the row before it.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestSlicedPlayToolBar::writePrintInfo(const PrintInfo &values)
{
    QSettings info(workDir() + QStringLiteral("print.info"), QSettings::IniFormat);
    info.beginGroup(QStringLiteral("printinfo"));
    for (auto it = values.begin(); it != values.end(); ++it)
        info.setValue(it.key(), it.value());
    info.endGroup();
    // Puts the values on disk now, before the bar opens the file by its path.
    info.sync();
}

void TestSlicedPlayToolBar::formBeforeAFile()
{
    Bar bar;
    QVERIFY(bar.slider && bar.time && bar.tools && bar.spin && bar.play && bar.volume && bar.cost);
    // With no file there is no layer range to move in, so the controls start disabled.
    // totalsFromPrintInfo() checks that opening a file enables them.
    QVERIFY(!bar.slider->isEnabled());
    QVERIFY(!bar.spin->isEnabled());
    QVERIFY(!bar.play->isEnabled());
    QCOMPARE(bar.time->text(), QStringLiteral("00:00/00:00"));
    QVERIFY2(showsIcon(bar.play, ":/Platform/Icon/play.png"), "the play button shows no play icon");
    QVERIFY2(!bar.bar.styleSheet().isEmpty(), "the bar's style sheet was not loaded");
}

void TestSlicedPlayToolBar::totalsFromPrintInfo_data()
{
    QTest::addColumn<PrintInfo>("info");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("cost");

    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, and the 5 seconds are dropped.
    QTest::newRow("an hour and two minutes")
        << PrintInfo{{"print_time", "3725"}, {"volume", "12.5"}, {"cost", "3.25"}, {"cost_currency", "$"}}
        << "00:00/01:02" << "12.500ml" << "3.250$";
    // 100000 seconds are 27 hours (97200) and 2800 seconds, which make 46 full minutes. The volume
    // 0.1234 is cut to three decimals.
    QTest::newRow("more than a day is not wrapped")
        << PrintInfo{{"print_time", "100000"}, {"volume", "0.1234"}, {"cost", "0"}, {"cost_currency", "€"}}
        << "00:00/27:46" << "0.123ml" << "0.000€";
    // An empty map means that the test writes no file at all. The totals are then zero, and the
    // cost stands without a currency sign.
    QTest::newRow("no print.info") << PrintInfo() << "00:00/00:00" << "0.000ml" << "0.000";
    // 59 seconds are less than a full minute, so the time still reads 00:00. The missing keys
    // count as zero.
    QTest::newRow("only the time") << PrintInfo{{"print_time", "59"}} << "00:00/00:00" << "0.000ml"
                                   << "0.000";
    // Text that is not a number counts as zero, the same as a missing key.
    QTest::newRow("text where numbers belong")
        << PrintInfo{{"print_time", "soon"}, {"volume", "much"}, {"cost", "free"}}
        << "00:00/00:00" << "0.000ml" << "0.000";
}

void TestSlicedPlayToolBar::totalsFromPrintInfo()
{
    QFETCH(PrintInfo, info);
    QFETCH(QString, time);
    QFETCH(QString, volume);
    QFETCH(QString, cost);
    if (!info.isEmpty())
        writePrintInfo(info);

    Bar bar;
    // Attached before the file is opened, because setting up the slider's range must not be taken
    // for the choice of a layer.
    QSignalSpy announced(&bar.bar, &SlicedPlayToolBar::valueChanged);
    open(bar, 7);
    QCOMPARE(bar.time->text(), time);
    QCOMPARE(bar.volume->text(), volume);
    QCOMPARE(bar.cost->text(), cost);
    QVERIFY(bar.slider->isEnabled() && bar.spin->isEnabled() && bar.play->isEnabled());
    QCOMPARE(bar.slider->minimum(), 0);
    // The maximum is the layer count itself, not the count less one, so a file of 7 layers gives
    // eight positions, from 0 to 7.
    QCOMPARE(bar.slider->maximum(), 7);
    QCOMPARE(bar.spin->maximum(), 7);
    QVERIFY2(announced.isEmpty(), "opening a file announced a layer");
}

void TestSlicedPlayToolBar::layerSelectionShowsElapsedTime()
{
    // The total stays 01:02 throughout although the parameters below make a layer last an hour:
    // the elapsed part is calculated from the parameters, not as a share of the total.
    writePrintInfo({{"print_time", "3725"}});
    Bar bar;
    open(bar, 10);
    AutoConfigSlicePara para;
    // An hour per layer, so that the hours of the elapsed part are plain to see.
    para.para.normalExpTime = 3600;
    para.para.bottExpTime = 3600;
    bar.bar.SetAutoConfigPara(para);
    QSignalSpy announced(&bar.bar, &SlicedPlayToolBar::valueChanged);

    // Each value differs from the one before it, with the slider starting at 0, so each step is a
    // real change. The 0 comes last for that reason.
    for (int layer : {2, 10, 0}) {
        bar.slider->setValue(layer);
        QCOMPARE(announced.size(), 1);
        // takeFirst() also empties the spy, so the size of 1 holds again in the next pass.
        QCOMPARE(announced.takeFirst().at(0).toInt(), layer);
        QCOMPARE(bar.time->text(), elapsedLabel(CalcPrintTime(layer, para.para), QStringLiteral("01:02")));
        QCOMPARE(bar.spin->value(), layer);
    }
    bar.slider->setValue(2);
    // Checks the hours without elapsedLabel(): two layers of 3600 seconds make 7200 seconds, and
    // what the calculation adds must stay below ten minutes.
    QVERIFY2(bar.time->text().startsWith(QLatin1String("02:0")), qPrintable(bar.time->text()));

    // New parameters show at the next layer change, not before.
    const QString before = bar.time->text();
    bar.bar.SetAutoConfigPara(AutoConfigSlicePara());
    QCOMPARE(bar.time->text(), before);
    bar.slider->setValue(3);
    QCOMPARE(bar.time->text(), elapsedLabel(CalcPrintTime(3, AutoConfigSlicePara().para), QStringLiteral("01:02")));
}

void TestSlicedPlayToolBar::spinBoxGoesThroughTheSlider()
{
    Bar bar;
    open(bar, 20);
    QSignalSpy announced(&bar.bar, &SlicedPlayToolBar::valueChanged);
    // The spin box and the slider follow each other, so a change could come back and be announced
    // twice. Exactly one signal shows that it does not.
    bar.spin->setValue(13);
    QCOMPARE(bar.slider->value(), 13);
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.at(0).at(0).toInt(), 13);

    // The tools ask for a layer past the slider's end: the slider ignores it, nothing goes out.
    QMetaObject::invokeMethod(bar.tools, "valueChanged", Q_ARG(int, 21));
    QCOMPARE(bar.slider->value(), 13);
    QCOMPARE(announced.size(), 1);
}

void TestSlicedPlayToolBar::playRunsToTheEndAndStops()
{
    Bar bar;
    open(bar, 4);
    QSignalSpy announced(&bar.bar, &SlicedPlayToolBar::valueChanged);
    // Listens to the tools rather than the bar. The two counts differ at the end of the run, and
    // the test relies on that.
    QSignalSpy ticks(bar.tools, &PlayToolsWidget::valueChanged);
    QTest::mouseClick(bar.play, Qt::LeftButton);
    QVERIFY(bar.timer() && bar.timer()->isActive());
    QCOMPARE(bar.timer()->interval(), 20);
    QVERIFY(showsIcon(bar.play, ":/Platform/Icon/pause.png"));

    // Keeps the event loop running until the timer stops. Four layers and the closing tick take
    // five intervals of 20 ms, far below the default limit of five seconds.
    QTRY_VERIFY(!bar.timer()->isActive());
    QVERIFY(showsIcon(bar.play, ":/Platform/Icon/play.png"));
    QList<int> layers;
    for (const QList<QVariant> &args : qAsConst(ticks))
        layers << args.at(0).toInt();
    // The tick at the last layer tells it once more and stops.
    QCOMPARE(layers, QList<int>({1, 2, 3, 4, 4}));
    // One fewer than the ticks: the last tick repeats layer 4, which leaves the slider where it
    // is, so the bar has nothing new to announce.
    QCOMPARE(announced.size(), 4);
    QCOMPARE(bar.slider->value(), 4);
    QCOMPARE(bar.spin->value(), 4);
}

void TestSlicedPlayToolBar::playAtTheEndStartsOver()
{
    Bar bar;
    open(bar, 3);
    bar.slider->setValue(3);
    // Attached after the slider was put at the end, so that the jump to layer 3 is not counted.
    QSignalSpy announced(&bar.bar, &SlicedPlayToolBar::valueChanged);
    QTest::mouseClick(bar.play, Qt::LeftButton);
    // The press itself goes back to 0 in silence. The first layer announced is then 1, from the
    // first tick.
    QCOMPARE(bar.spin->value(), 0);
    QVERIFY2(announced.isEmpty(), "starting over announced layer 0");
    QTRY_VERIFY(!bar.timer()->isActive());
    QCOMPARE(announced.first().at(0).toInt(), 1);
    QCOMPARE(announced.last().at(0).toInt(), 3);
}

void TestSlicedPlayToolBar::terminateTimerKeepsThePauseIcon()
{
    Bar bar;
    // At 20 ms a layer this would play for about 20 seconds, so the timer cannot reach the end by
    // itself and hide what TerminateTimer() does.
    open(bar, 1000);
    QTest::mouseClick(bar.play, Qt::LeftButton);
    QVERIFY(bar.timer()->isActive());
    bar.bar.TerminateTimer();
    QVERIFY(!bar.timer()->isActive());
    QVERIFY(showsIcon(bar.play, ":/Platform/Icon/pause.png"));

    // Still "playing" as far as the button knows: the next press stops.
    const int layer = bar.slider->value();
    QTest::mouseClick(bar.play, Qt::LeftButton);
    QVERIFY(!bar.timer()->isActive());
    QVERIFY(showsIcon(bar.play, ":/Platform/Icon/play.png"));
    QCOMPARE(bar.slider->value(), layer);
}

// A -1 stands for "nothing expected": in the layer column no layer signal, in the rangeSignal
// column no range signal. In each row exactly one of the two is -1.
void TestSlicedPlayToolBar::stepSlots_data()
{
    QTest::addColumn<bool>("rangeMode");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("rangeSignal");

    QTest::newRow("next in the middle") << false << 3 << true << 4 << -1;
    // The slider cannot go past 5, yet the tools still emit their signal with 5, so listeners hear
    // of the press even though the layer stays.
    QTest::newRow("next at the end stays and still tells") << false << 5 << true << 5 << -1;
    QTest::newRow("previous in the middle") << false << 3 << false << 2 << -1;
    QTest::newRow("previous at the start stays and still tells") << false << 0 << false << 0 << -1;
    // In range mode the step leaves the slider alone and sends the current layer, 3, with the
    // range signal. Finding the neighbouring range is left to the receiver.
    QTest::newRow("next in range mode") << true << 3 << true << -1 << 3;
    QTest::newRow("previous in range mode") << true << 3 << false << -1 << 3;
}

void TestSlicedPlayToolBar::stepSlots()
{
    QFETCH(bool, rangeMode);
    QFETCH(int, start);
    QFETCH(bool, next);
    QFETCH(int, layer);
    QFETCH(int, rangeSignal);

    Bar bar;
    open(bar, 5);
    bar.slider->setValue(start);
    bar.bar.LayerParaEditMode(rangeMode);
    // The spies are attached after the slider and the mode are set, so that they count what the
    // one step below causes and nothing from the preparation.
    QSignalSpy values(bar.tools, &PlayToolsWidget::valueChanged);
    QSignalSpy nextRanges(&bar.bar, &SlicedPlayToolBar::NextRange);
    QSignalSpy prevRanges(&bar.bar, &SlicedPlayToolBar::PrevRange);
    if (next)
        bar.tools->NextClicked();
    else
        bar.tools->PrevClicked();

    if (layer >= 0) {
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.at(0).at(0).toInt(), layer);
        QCOMPARE(bar.slider->value(), layer);
    } else {
        QVERIFY(values.isEmpty());
        QCOMPARE(bar.slider->value(), start);
    }
    QSignalSpy &ranges = next ? nextRanges : prevRanges;
    QCOMPARE(ranges.size(), rangeSignal >= 0 ? 1 : 0);
    if (rangeSignal >= 0)
        QCOMPARE(ranges.at(0).at(0).toInt(), rangeSignal);
    // The signal of the other direction has to stay silent in both modes, which would reveal a
    // swapped connection.
    QCOMPARE((next ? prevRanges : nextRanges).size(), 0);
}

QTEST_MAIN(TestSlicedPlayToolBar)
#include "tst_slicedplaytoolbar.moc"
