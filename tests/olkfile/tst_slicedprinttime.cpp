// The print-time routines and the print information file both sliced-file plugins share.

#include "printinfo.h"
#include "printtimeroutines.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Baseline print that most of the timing tests start from: ten layers, of which two expose for 30
// s and eight for 2 s, with a 1 s pause each. It is returned by value, so a test can alter its
// copy without affecting the others.
PrintTimeParams tenLayers()
{
    PrintTimeParams p;
    p.bottLayers = 2;
    p.bottExpTime = 30;
    p.layerCount = 10;
    p.normalExpTime = 2;
    p.offTime = 1;
    p.layerHeight = 0.05f;
    p.zLiftHeight = 5;
    p.zLiftSpeed = 3;
    p.zRetractSpeed = 3;
    return p;
}

} // namespace

// Checks the time estimates from the bottom up: first the time of single strokes, then whole
// prints built from those strokes, then parameters that would break the arithmetic. The last test
// covers the print information file. Slots ending in _data supply the rows for the slot of the
// same name.
class TestPrintTime : public QObject {
    Q_OBJECT

private slots:
    void strokes_data();
    void strokes();
    void singleRampWorkedExample();
    void bottomLayersCountAsNumbers_data();
    void bottomLayersCountAsNumbers();
    void twoStageModelsAddTheirStrokes();
    void brokenParametersGiveFiniteEstimates_data();
    void brokenParametersGiveFiniteEstimates();
    void printInfoMergesIntoTheFile();
};

void TestPrintTime::strokes_data()
{
    // A row's values must have exactly the type of their column, hence the casts to double on the
    // results.
    QTest::addColumn<double>("got");
    QTest::addColumn<double>("expected");
    QTest::newRow("ramp then cruise") << double(RampTime(3.5, 5, 3)) << (5 - 3.5 * 0.5 * std::pow(3 / 3.5, 2)) / 3 + 3 / 3.5;
    // Reaching speed 3 at acceleration 4 would take 1.125 mm. The stroke has only 0.1, so it ends
    // while still accelerating, after sqrt(0.05) = 0.224 s.
    QTest::newRow("stroke shorter than the ramp") << double(RampTime(4, 0.1, 3)) << std::sqrt(2 * 0.1 / 4);
    QTest::newRow("ramp from a speed") << double(RampTimeFrom(8, 3, 2, 1)) << (3 - 0.0625) / 2 + 0.125;
    // Each ramp takes 0.5 s and covers 0.5 mm, which leaves 9 mm at speed 2: 0.5 + 4.5 + 0.5 = 5.5
    // s.
    QTest::newRow("accelerate, cruise, stop") << double(StrokeTime(4, 0, 10, 2, 0)) << 5.5;
    QTest::newRow("accelerate from u, slow to a fifth") << double(StrokeTime(4, 0.4, 10, 2, 0.4))
                                                        << (10 - 0.48 - 0.48) / 2 + 0.8;
    QTest::newRow("zero speed takes no time") << double(RampTime(3.5, 5, 0)) << 0.0;
    QTest::newRow("zero speed from a speed") << double(RampTimeFrom(8, 5, 0, 1)) << 0.0;
    QTest::newRow("zero cruise in a stroke") << double(StrokeTime(4, 0, 5, 0, 0)) << 0.0;
    QTest::newRow("negative stroke") << double(RampTime(4, -1, 3)) << 0.0;
}

void TestPrintTime::strokes()
{
    QFETCH(double, got);
    QFETCH(double, expected);
    QVERIFY2(std::abs(got - expected) < 1e-5, qPrintable(QString("got %1, expected %2").arg(got).arg(expected)));
}

void TestPrintTime::singleRampWorkedExample()
{
    // Each stroke 2.095 s: 2 x (30 + 4.19 + 0.3 + 1) + 8 x (2 + 4.19 + 0.3 + 1) = 130.9.
    QCOMPARE(PrintTimeSingleRamp(tenLayers()), 130u);
    PrintTimeParams none = tenLayers();
    // The two bottom layers are still set, so the zero also shows that they add no time beyond the
    // layer count.
    none.layerCount = 0;
    QCOMPARE(PrintTimeSingleRamp(none), 0u);

    OrlinsPrintTimeParams d;
    d.bottLayers = 2;
    d.bottExpTime = 30;
    d.layerCount = 10;
    d.normalExpTime = 2;
    d.offTime = 1;
    d.layerHeight = 0.05;
    d.zLiftHeight = 5;
    d.zLiftSpeed = 3;
    d.zRetractSpeed = 3;
    QCOMPARE(PrintTimeSingleRamp(d), 130u);
}

void TestPrintTime::bottomLayersCountAsNumbers_data()
{
    QTest::addColumn<float>("bottom");
    QTest::addColumn<quint32>("expected");
    const double stroke = 2 * double(RampTime(3.5, 5, 3));
    // The conversion drops the fraction as the estimate does: no bottom layers give 74.9, so 74,
    // and three give 158.9, so 158.
    auto total = [&](int bottomLayers) {
        return quint32(bottomLayers * (30 + stroke + 0.3 + 1) + (10 - bottomLayers) * (2 + stroke + 0.3 + 1));
    };
    QTest::newRow("no bottom layers") << 0.0f << total(0);
    QTest::newRow("negative count") << -3.0f << total(0);
    QTest::newRow("three") << 3.0f << total(3);
    // Layer i is a bottom layer while i < 2.5, which holds for 0, 1 and 2.
    QTest::newRow("2.5 makes layers 0 to 2 bottom layers") << 2.5f << total(3);
}

void TestPrintTime::bottomLayersCountAsNumbers()
{
    QFETCH(float, bottom);
    QFETCH(quint32, expected);
    PrintTimeParams p = tenLayers();
    p.bottLayers = bottom;
    QCOMPARE(PrintTimeSingleRamp(p), expected);
}

void TestPrintTime::twoStageModelsAddTheirStrokes()
{
    PrintTimeParams p = tenLayers();
    p.zLiftHeight = 6;
    const double h = 6, l = 3, r = 3, back = 6 - double(0.05f);
    // The first fifth of the lift runs at a fifth of the speed, the rest at full speed down to a
    // stop. The way back mirrors this and is shorter by one layer height, 5.95 mm instead of 6.
    // The products are formed in float so that they round like float parameters.
    const double fifth = double(RampTime(4, double(0.2f * 6.0f), double(0.2f * 3.0f)))
        + double(StrokeTime(4, double(0.2f * 3.0f), double(0.8f * 6.0f), l, 0))
        + double(RampTime(4, double(0.2f * float(back)), double(0.2f * 3.0f)))
        + double(StrokeTime(4, 0, double(0.8f * float(back)), r, double(0.2f * 3.0f)));
    QCOMPARE(PrintTimeSlowFifth(p), quint32(2 * (30 + fifth + 0.15 + 1) + 8 * (2 + fifth + 0.15 + 1)));
    // Here the slow part is a quarter of the way at half speed, 1.5 mm at 1.5 for the lift, and
    // the acceleration is 8.
    const double quarter = double(RampTimeFrom(8, 0.75f * 6.0f, 3, 1.5f)) + double(RampTime(8, 0.25 * h, 1.5))
        + double(RampTimeFrom(8, 0.25f * float(back), 1.5f, 3)) + double(RampTime(8, double(0.75f * float(back)), r));
    QCOMPARE(PrintTimeSlowQuarter(p, 0.25), quint32(2 * (30 + quarter + 0.25 + 1) + 8 * (2 + quarter + 0.25 + 1)));
    // The second argument is a fixed time per layer, so 0.15 instead of 0.25 takes one second off
    // ten layers.
    QCOMPARE(PrintTimeSlowQuarter(p, 0.15), quint32(2 * (30 + quarter + 0.15 + 1) + 8 * (2 + quarter + 0.15 + 1)));
}

void TestPrintTime::brokenParametersGiveFiniteEstimates_data()
{
    QTest::addColumn<float>("liftHeight");
    QTest::addColumn<float>("liftSpeed");
    QTest::addColumn<float>("retractSpeed");
    QTest::newRow("zero lift speed") << 5.0f << 0.0f << 3.0f;
    QTest::newRow("zero retract speed") << 5.0f << 3.0f << 0.0f;
    // The way back, lift minus layer height, becomes negative here: 0.01 - 0.05 = -0.04.
    QTest::newRow("lift below the layer height") << 0.01f << 3.0f << 3.0f;
}

void TestPrintTime::brokenParametersGiveFiniteEstimates()
{
    QFETCH(float, liftHeight);
    QFETCH(float, liftSpeed);
    QFETCH(float, retractSpeed);
    PrintTimeParams p = tenLayers();
    p.zLiftHeight = liftHeight;
    p.zLiftSpeed = liftSpeed;
    p.zRetractSpeed = retractSpeed;
    // At least the exposures and pauses, and no more than with every stroke at full length.
    const quint32 floor = 2 * 31 + 8 * 3;
    // A division by a zero speed would give infinity, which has no defined conversion to an
    // integer, so an upper bound is needed besides the lower one.
    for (quint32 t : {PrintTimeSingleRamp(p), PrintTimeSlowFifth(p), PrintTimeSlowQuarter(p, 0.25)})
        QVERIFY2(t >= floor && t < 1000, qPrintable(QString("estimate %1 s").arg(t)));
}

void TestPrintTime::printInfoMergesIntoTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("print.info");
    {
        // QSettings writes its file when it is destroyed at the latest, so the block has to end
        // before WritePrintInfo opens the same path.
        QSettings other(path, QSettings::IniFormat);
        other.setValue("keep/this", 1);
    }
    PrintInfo info;
    info.layerCount = 12;
    info.volume = 12.5;
    info.printTime = 3725;
    info.cost = 12.5 * 100 / 500;
    info.costCurrency = QStringLiteral("$");
    WritePrintInfo(path, info);
    info.layerCount = 13;
    // The second write has to replace the values of the first, not append another group.
    WritePrintInfo(path, info);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw text is searched because reading through QSettings would merge a repeated group and
    // hide it.
    const QByteArray text = file.readAll();
    QCOMPARE(text.count("[printinfo]"), 1);
    QVERIFY2(text.contains("layer_count=13"), text.constData());
    QVERIFY2(text.contains("volume=12.500"), text.constData());
    QVERIFY2(text.contains("print_time=3725"), text.constData());
    QVERIFY2(text.contains("cost=2.500"), text.constData());
    QVERIFY2(text.contains("cost_currency=$"), text.constData());
    QVERIFY2(text.contains("individual_layer=false"), text.constData());
    QVERIFY2(text.contains("[keep]"), text.constData());
}

QTEST_GUILESS_MAIN(TestPrintTime)
#include "tst_slicedprinttime.moc"
