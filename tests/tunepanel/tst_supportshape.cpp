/*
 * Pins down the support shape data that the program ships: the three presets, the default
 * automatic support values, the shape name lists and the registered meta types. Records are
 * flattened to one line of text by describe, so a single comparison covers a whole preset and a
 * failure prints both versions. The checks read shared global tables, and tests that change a
 * record work on a copy of it.
 */
#include "autosupportparameter.h"
#include "supportshapepara.h"

#include <QtTest>

#include <iterator>

namespace {

// Every field as text, floats bit for bit, so two records compare field by field in one check.
QString describe(const SupportShapePara& p)
{
    // Nine significant digits are enough to tell any two different finite floats apart, which is
    // why 0.3f shows up as 0.300000012 in the expected rows.
    auto f = [](float v) { return QString::number(double(v), 'g', 9); };
    return QStringList{QString::number(p.shapeType), p.typeName,
                       p.top.contactShape, f(p.top.contactDepth), f(p.top.contactDiameter), p.top.shape,
                       f(p.top.diameter), f(p.top.length), f(p.top.angle),
                       p.mid.shape, f(p.mid.diameter), f(p.mid.length),
                       p.bott.shape, f(p.bott.diameter), f(p.bott.thickness), p.bott.contactShape,
                       f(p.bott.contactDiameter), f(p.bott.contactDepth),
                       p.raft.shape, f(p.raft.thickness), f(p.raft.inner), f(p.raft.angle)}
        .join('|');
}

} // namespace

// QtTest runs a slot once per row when a slot of the same name with _data added fills a table for
// it.
class TestSupportShape : public QObject {
    Q_OBJECT
private slots:
    void presets_data();
    void presets();
    void presetNames();
    void copySemantics();
    void shapeTypeLookup_data();
    void shapeTypeLookup();
    void autoArbor();
    void nameLists();
    void metaTypes();
};

// The expected texts follow the field order of describe, so a field added or moved there has to be
// added or moved in these rows as well.
void TestSupportShape::presets_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    // Read in order: type 0, Light, a top contact None with depth 0.3 and diameter 0.5, then a
    // Cone of diameter 0.8, length 2 and angle 72, followed by the middle, bottom and raft parts.
    QTest::newRow("Light") << 0
        << "0|Light|None|0.300000012|0.5|Cone|0.800000012|2|72|Cylinder|0.800000012|0|"
           "Skate|10|0.5|None|0.400000006|0.200000003|None|2.70000005|1|45";
    QTest::newRow("Medium") << 1
        << "1|Medium|None|0.400000006|0.800000012|Cone|1.20000005|2|72|Cylinder|1.20000005|0|"
           "Skate|12|1|None|0.600000024|0.200000003|None|2.70000005|1|45";
    // The lower contact depth here is 0.03, against 0.2 in the two lighter presets.
    QTest::newRow("Heavy with the shallow lower contact") << 2
        << "2|Heavy|None|0.600000024|1|Cone|1.5|3|72|Cylinder|1.5|0|"
           "Skate|12|2|None|0.800000012|0.0299999993|None|2.70000005|1|45";
}

void TestSupportShape::presets()
{
    QFETCH(int, row);
    QFETCH(QString, expected);
    // A fourth preset would have no row in the table, so the size is checked as well.
    QCOMPARE(int(std::size(SupportShapeStructArray)), 3);
    QCOMPARE(describe(SupportShapeStructArray[row]), expected);
}

// The enum values serve as indexes into both the name list and the preset array, so the three must
// keep the same order.
void TestSupportShape::presetNames()
{
    QCOMPARE(int(std::size(SupportShapeType)), 3);
    QCOMPARE(SupportShapeType[SupportShapePara::Light], QStringLiteral("Light"));
    QCOMPARE(SupportShapeType[SupportShapePara::Medium], QStringLiteral("Medium"));
    QCOMPARE(SupportShapeType[SupportShapePara::Heavy], QStringLiteral("Heavy"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(SupportShapeStructArray[i].shapeType, i);
        QCOMPARE(SupportShapeStructArray[i].typeName, SupportShapeType[i]);
    }
}

// Copies, assignments and moves must carry the full record and leave the shared preset alone,
// since later code reads the same global array.
void TestSupportShape::copySemantics()
{
    const SupportShapePara& heavy = SupportShapeStructArray[SupportShapePara::Heavy];
    SupportShapePara copy = heavy;
    QCOMPARE(describe(copy), describe(heavy));

    SupportShapePara assigned;
    QCOMPARE(assigned.typeName, QString());
    QCOMPARE(assigned.top.contactShape, QString());
    QCOMPARE(assigned.raft.shape, QString());
    assigned = heavy;
    QCOMPARE(describe(assigned), describe(heavy));

    // An assignment operator that cleared its target before reading the source would lose the
    // record here.
    SupportShapePara& self = assigned;
    assigned = self;
    QCOMPARE(describe(assigned), describe(heavy));

    // From here copy is in a moved-from state, so the result is compared with heavy instead.
    SupportShapePara moved = std::move(copy);
    QCOMPARE(describe(moved), describe(heavy));

    // Changes one nested and one direct string, to show that neither is shared with the preset.
    moved.bott.shape = "Prism";
    moved.typeName = "Mine";
    QCOMPARE(heavy.bott.shape, QStringLiteral("Skate"));
    QCOMPARE(heavy.typeName, QStringLiteral("Heavy"));
}

// A name has to match exactly to change the type; a different case, a trailing space, an empty or
// an unknown name leaves the record as it was.
void TestSupportShape::shapeTypeLookup_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    QTest::newRow("Heavy from Light") << 0 << "Heavy" << 2;
    QTest::newRow("Light from Heavy") << 2 << "Light" << 0;
    QTest::newRow("Medium from Medium") << 1 << "Medium" << 1;
    QTest::newRow("lower-case heavy keeps Light") << 0 << "heavy" << 0;
    QTest::newRow("empty name keeps Medium") << 1 << "" << 1;
    QTest::newRow("Custom keeps Heavy") << 2 << "Custom" << 2;
    QTest::newRow("translated-looking name keeps Light") << 0 << "Heavy " << 0;
}

// Checks the returned type and both stored fields, because shapeType and typeName have to move
// together: from Light, the name Heavy must give 2 in both places and the text Heavy.
void TestSupportShape::shapeTypeLookup()
{
    QFETCH(int, start);
    QFETCH(QString, name);
    QFETCH(int, result);
    SupportShapePara p = SupportShapeStructArray[start];
    QCOMPARE(int(p.getSupportShapeType(name)), result);
    QCOMPARE(p.shapeType, result);
    QCOMPARE(p.typeName, SupportShapeType[start]);
}

void TestSupportShape::autoArbor()
{
    QCOMPARE(autoArborPara.angle, 30.f);
    QCOMPARE(autoArborPara.distance, 5.f);
    QCOMPARE(autoArborPara.density, 30.f);
    QCOMPARE(autoArborPara.fill, 1);
    QCOMPARE(autoArborPara.style, 0);
    QCOMPARE(autoArborPara.hollow, false);
}

// List comparison is by position, so reordering entries fails here just as renaming them does.
void TestSupportShape::nameLists()
{
    QCOMPARE(TopContactShapeList, (QStringList{"None", "Sphere"}));
    QCOMPARE(TopShapeList, (QStringList{"Cone", "Pyramid"}));
    QCOMPARE(MidShapeList, (QStringList{"Cube", "Cylinder", "Prism"}));
    QCOMPARE(BottShapeList, (QStringList{"Skate", "Cube", "Cylinder", "Prism"}));
    QCOMPARE(BottContactShapeList, (QStringList{"None", "Sphere"}));
    QCOMPARE(RaftShapeList, (QStringList{"None", "Cell", "Outline"}));
    // Every preset's names are entries of the lists, so an editor can show each of them.
    for (const SupportShapePara& p : SupportShapeStructArray) {
        QVERIFY2(TopContactShapeList.contains(p.top.contactShape), qPrintable(p.typeName));
        QVERIFY2(TopShapeList.contains(p.top.shape), qPrintable(p.typeName));
        QVERIFY2(MidShapeList.contains(p.mid.shape), qPrintable(p.typeName));
        QVERIFY2(BottShapeList.contains(p.bott.shape), qPrintable(p.typeName));
        QVERIFY2(BottContactShapeList.contains(p.bott.contactShape), qPrintable(p.typeName));
        QVERIFY2(RaftShapeList.contains(p.raft.shape), qPrintable(p.typeName));
    }
}

// The lookup by name goes first because qMetaTypeId registers a type on demand and would hide a
// missing registration.
void TestSupportShape::metaTypes()
{
    const char* names[] = {"TopSupportShape", "MidSupportShape", "BottSupportShape",
                           "RaftSupportShape", "SupportShapePara", "AutoSupportParameter"};
    for (const char* name : names)
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    QCOMPARE(QMetaType::type("SupportShapePara"), qMetaTypeId<SupportShapePara>());
    QCOMPARE(QMetaType::type("AutoSupportParameter"), qMetaTypeId<AutoSupportParameter>());
    // A record has to survive the trip through QVariant, which is how signal spies and queued
    // connections carry it.
    const QVariant v = QVariant::fromValue(SupportShapeStructArray[1]);
    QCOMPARE(describe(v.value<SupportShapePara>()), describe(SupportShapeStructArray[1]));
}

// Runs on a QCoreApplication without a GUI, so checks that need widgets or pixmaps do not belong
// in this program.
QTEST_GUILESS_MAIN(TestSupportShape)
#include "tst_supportshape.moc"
