#include "printtime.h"
#include "resinpara.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

ResinPara basic()
{
    return VelmoriaResinPara[0];
}

} // namespace

class TestPrintTime : public QObject {
    Q_OBJECT
private slots:
    void estimate_data();
    void estimate();
    void truncatedPerLayer();
};

void TestPrintTime::estimate_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<ResinPara>("para");
    QTest::addColumn<uint>("seconds");

    // Basic: each move about 2.43 s, so a bottom layer is 66.16 s and a normal one 14.16 s.
    QTest::newRow("no layers") << 0 << basic() << 0u;
    QTest::newRow("negative layer count") << -5 << basic() << 0u;
    QTest::newRow("one bottom layer") << 1 << basic() << 66u;
    QTest::newRow("ten layers of Basic") << 10 << basic() << 296u;

    ResinPara allBottom = basic();
    allBottom.bottLayers = 50;
    QTest::newRow("bottom layers beyond the count") << 4 << allBottom << 264u;

    // 6 mm at 10 mm/s: the lift ends while still accelerating (the ramp would need 14.3 mm),
    // so each move takes sqrt(2 * 6 / 3.5) = 1.85 s; a layer is 8 + 3.70 + 0.3 + 1 = 13.0 s.
    ResinPara fast = basic();
    fast.bottLayers = 0;
    fast.zLiftSpeed = 10;
    fast.zRetractSpeed = 10;
    QTest::newRow("move ends while accelerating") << 10 << fast << 130u;

    // A stalled stroke takes no time instead of dividing by zero: 60 + 2.43 + 1.3 = 63.73 s.
    ResinPara stalledLift = basic();
    stalledLift.zLiftSpeed = 0;
    QTest::newRow("lift speed 0") << 1 << stalledLift << 63u;
    ResinPara stalledBoth = basic();
    stalledBoth.zLiftSpeed = 0;
    stalledBoth.zRetractSpeed = 0;
    QTest::newRow("both speeds 0") << 2 << stalledBoth << 122u;
    ResinPara negative = basic();
    negative.zRetractSpeed = -3;
    QTest::newRow("negative retract speed") << 1 << negative << 63u;

    ResinPara noLift = basic();
    noLift.zLiftHeight = 0;
    QTest::newRow("no lift") << 1 << noLift << 61u;
}

void TestPrintTime::estimate()
{
    QFETCH(int, layers);
    QFETCH(ResinPara, para);
    QFETCH(uint, seconds);
    QCOMPARE(CalcPrintTime(layers, para), seconds);
}

void TestPrintTime::truncatedPerLayer()
{
    // 1000 normal layers of 14.16 s lose their fractions layer by layer: 14 s each, not 14160 s.
    ResinPara p = basic();
    p.bottLayers = 0;
    QCOMPARE(CalcPrintTime(1000, p), 14000u);
    QCOMPARE(CalcPrintTime(1001, p), 14014u);
}

QTEST_GUILESS_MAIN(TestPrintTime)
#include "tst_printtime.moc"
