/*
 * Checks the list of layer heights made from a layer thickness and a top height. set(), add() and
 * remove() change the list and its count at once, but heights can be read only after update() has
 * published them. update() also sends popHeight() back to the first height. No window or OpenGL is
 * involved, so the test runs without a GUI.
 */
#include "layerheightset.h"

#include <QtTest>

#include <limits>

class TestLayerHeightSet : public QObject {
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void readsOnlyAfterUpdate();
    void indexOutsideGivesLast();
    void popping();
    void addAndRemove();
};

void TestLayerHeightSet::counts_data()
{
    QTest::addColumn<float>("thickness");
    QTest::addColumn<float>("top");
    QTest::addColumn<int>("count");
    QTest::addColumn<float>("first");
    QTest::addColumn<float>("last");
    // Heights are layer middles: layer i sits at i * thickness + thickness / 2. With 10 / 0.05 =
    // 200 there are 201 layers, the first at 0.025 and the last at 10.025.
    QTest::newRow("10 mm at 0.05") << 0.05f << 10.0f << 201 << 0.025f << 200.0f * 0.05f + 0.05f * 0.5f;
    QTest::newRow("1 mm at 0.1") << 0.1f << 1.0f << 11 << 0.05f << 10.0f * 0.1f + 0.1f * 0.5f;
    QTest::newRow("top at the plate") << 0.1f << 0.0f << 1 << 0.05f << 0.05f;
    QTest::newRow("top below the plate") << 0.05f << -0.01f << 0 << 0.0f << 0.0f;
    QTest::newRow("zero thickness") << 0.0f << 10.0f << 0 << 0.0f << 0.0f;
    QTest::newRow("negative thickness") << -0.05f << 10.0f << 0 << 0.0f << 0.0f;
    // 100 / 1e-30 is 1e32, far beyond an int, and must give no layers instead of a wrapped count.
    QTest::newRow("thickness that overflows the count") << 1e-30f << 100.0f << 0 << 0.0f << 0.0f;
    QTest::newRow("top not a number") << 0.05f << std::numeric_limits<float>::quiet_NaN() << 0 << 0.0f << 0.0f;
}

void TestLayerHeightSet::counts()
{
    QFETCH(float, thickness);
    QFETCH(float, top);
    QFETCH(int, count);
    QFETCH(float, first);
    QFETCH(float, last);
    LayerHeightSet set;
    set.set(thickness, top);
    set.update();
    QCOMPARE(set.getCounts(), count);
    QCOMPARE(set.getHeight(0), first);
    // For an empty set this asks for index -1 and expects 0.
    QCOMPARE(set.getHeight(count - 1), last);
}

void TestLayerHeightSet::readsOnlyAfterUpdate()
{
    LayerHeightSet set;
    set.set(0.1f, 1.0f);
    QCOMPARE(set.getCounts(), 11);
    QCOMPARE(set.getHeight(0), 0.0f);
    set.update();
    QCOMPARE(set.getHeight(0), 0.05f);
    set.set(0.2f, 1.0f);
    // Setting new values withdraws the published heights, so the old ones cannot be read by
    // mistake.
    QCOMPARE(set.getHeight(0), 0.0f);
}

void TestLayerHeightSet::indexOutsideGivesLast()
{
    LayerHeightSet set;
    set.set(0.1f, 1.0f);
    set.update();
    const float last = set.getHeight(10);
    // Negative indexes also give the last height, not the first.
    QCOMPARE(set.getHeight(-1), last);
    QCOMPARE(set.getHeight(set.getCounts()), last);
    QCOMPARE(set.getHeight(std::numeric_limits<int>::min()), last);
}

void TestLayerHeightSet::popping()
{
    LayerHeightSet set;
    set.set(0.5f, 1.0f);
    set.update();
    QCOMPARE(set.getCounts(), 3);
    QCOMPARE(set.popHeight(), 0.25f);
    QCOMPARE(set.popHeight(), 0.75f);
    QCOMPARE(set.popHeight(), 1.25f);
    // Once the heights run out, the last one is repeated.
    QCOMPARE(set.popHeight(), 1.25f);
    QCOMPARE(set.popHeight(), 1.25f);
    set.update();
    QCOMPARE(set.popHeight(), 0.25f);
}

void TestLayerHeightSet::addAndRemove()
{
    LayerHeightSet set;
    set.set(0.5f, 1.0f);
    // 0.75 is already among 0.25, 0.75 and 1.25, so the count stays 3. Likewise, removing the
    // absent 0.3 changes nothing.
    set.add(0.75f);
    QCOMPARE(set.getCounts(), 3);
    set.add(0.1f);
    QCOMPARE(set.getCounts(), 4);
    set.remove(0.3f);
    QCOMPARE(set.getCounts(), 4);
    set.remove(0.75f);
    set.update();
    QCOMPARE(set.getCounts(), 3);
    // 0.1 was added last but comes first: the heights are kept in ascending order.
    QCOMPARE(set.getHeight(0), 0.1f);
    QCOMPARE(set.getHeight(1), 0.25f);
    QCOMPARE(set.getHeight(2), 1.25f);
    set.reset();
    QCOMPARE(set.getCounts(), 0);
    // Unlike the other changes, reset() empties the readable heights without an update().
    QCOMPARE(set.getHeight(0), 0.0f);
}

QTEST_GUILESS_MAIN(TestLayerHeightSet)
#include "tst_layerheightset.moc"
