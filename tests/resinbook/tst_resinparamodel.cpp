/*
 * Checks the list model that shows one resin record as twelve rows, and the row store behind it.
 * Setting a record fills the rows and resets the model; setData changes one row, carries it into
 * the record, saves the record if a path was given and signals the change. Rows hold texts,
 * numbers or indexes into the option tables, so reading the record back means converting them.
 * Until a record is set there are no rows.
 */
#include "resinpara.h"
#include "resinparadata.h"
#include "resinparamodel.h"
#include "resintemplate.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestResinParaModel : public QObject {
    Q_OBJECT
private slots:
    void emptyModel();
    void rowsOfBasic_data();
    void rowsOfBasic();
    void editSavesRecord();
    void editWithoutPath();
    void keepsOwnTypeAndBounds();
    void resetSignals();
    void valuesOutsideOptionTables();
    void dataInit();
};

void TestResinParaModel::emptyModel()
{
    ResinParaModel model;
    QCOMPARE(model.rowCount(), 0);
    // index(0) of an empty model is an invalid index, which data and setData must both turn down.
    QVERIFY(!model.data(model.index(0)).isValid());
    QVERIFY(!model.setData(model.index(0), 1));
    ResinParaData data;
    QCOMPARE(data.modelCount(), 0);
    QVERIFY(!data.at(0).isValid());
    QCOMPARE(data.getData().type, QStringLiteral("slicedtype"));
    // Writing to a row that does not exist must not create it.
    data.setIndexData(0, 5);
    QCOMPARE(data.modelCount(), 0);
}

void TestResinParaModel::rowsOfBasic_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("value");
    // The price is the only row kept as a float. Measured values are texts, the volume with two
    // decimals and the others with three; rows 1 and 11 are indexes into the symbol and count
    // tables.
    QTest::newRow("0 price as float") << 0 << QVariant(218.f);
    QTest::newRow("1 yen index") << 1 << QVariant(1);
    QTest::newRow("2 volume") << 2 << QVariant("500.00");
    QTest::newRow("3 layer height") << 3 << QVariant("0.050");
    QTest::newRow("4 normal exposure") << 4 << QVariant("8.000");
    QTest::newRow("5 off time") << 5 << QVariant("1.000");
    QTest::newRow("6 bottom exposure") << 6 << QVariant("60.000");
    QTest::newRow("7 bottom layers") << 7 << QVariant(3);
    QTest::newRow("8 lift height") << 8 << QVariant("6.000");
    QTest::newRow("9 lift speed") << 9 << QVariant("3.000");
    QTest::newRow("10 retract speed") << 10 << QVariant("3.000");
    QTest::newRow("11 anti-alias index") << 11 << QVariant(0);
}

void TestResinParaModel::rowsOfBasic()
{
    QFETCH(int, row);
    QFETCH(QVariant, value);
    ResinParaModel model;
    model.setResinPara(VelmoriaResinPara[0]);
    QCOMPARE(model.rowCount(), 12);
    // A list has no children, so a valid parent must report 0 rows.
    QCOMPARE(model.rowCount(model.index(0)), 0);
    const QVariant shown = model.data(model.index(row), Qt::DisplayRole);
    QCOMPARE(shown, value);
    // QVariant may convert when comparing, so a text "3" could equal the number 3. The type is
    // checked separately.
    QCOMPARE(shown.userType(), value.userType());
    QCOMPARE(model.data(model.index(row), Qt::EditRole), value);
    QVERIFY(!model.data(model.index(row), Qt::ToolTipRole).isValid());
}

void TestResinParaModel::editSavesRecord()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The model is given the address of this string, so it is declared before the model and
    // outlives it.
    QString path = dir.filePath("edited.res");
    ResinParaModel model(VelmoriaResinPara[0]);
    model.setParaPath(&path);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QVERIFY(model.setData(model.index(4), "9.5"));
    QCOMPARE(model.getResinPara().normalExpTime, 9.5f);
    QCOMPARE(changed.count(), 1);
    // First and last index are both row 4, so a view refreshes that row alone.
    QCOMPARE(changed[0][0].toModelIndex().row(), 4);
    QCOMPARE(changed[0][1].toModelIndex().row(), 4);
    QCOMPARE(changed[0][2].value<QVector<int>>(), (QVector<int>{Qt::DisplayRole, Qt::EditRole}));

    QVERIFY(QFile::exists(path));
    const ResinPara saved = ResinTemplate::LoadFrom(path);
    QCOMPARE(saved.normalExpTime, 9.5f);
    // The file gets the model's own type name, not "Basic" from the record it was given.
    QCOMPARE(saved.type, QStringLiteral("slicedtype"));
    QCOMPARE(saved.currsym, CurrencySymbol[1]);

    // Rows 1 and 11 take indexes: 0 stands for the dollar, and 3 in the table 1, 2, 4, 8, 16 for
    // count 8.
    QVERIFY(model.setData(model.index(1), 0, Qt::EditRole));
    QCOMPARE(ResinTemplate::LoadFrom(path).currsym, QStringLiteral("$"));
    QVERIFY(model.setData(model.index(11), 3));
    QCOMPARE(ResinTemplate::LoadFrom(path).antiCount, 8);

    // Row 12 is one past the end, and tool tips cannot be edited. Neither signals, so the count
    // stays at the three accepted edits.
    QVERIFY(!model.setData(model.index(12), 1));
    QVERIFY(!model.setData(model.index(2), "1", Qt::ToolTipRole));
    QCOMPARE(changed.count(), 3);
}

void TestResinParaModel::editWithoutPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ResinParaModel model(VelmoriaResinPara[0]);
    // No path was set, so the edit is accepted but lives in memory only.
    QVERIFY(model.setData(model.index(7), 12));
    QCOMPARE(model.getResinPara().bottLayers, 12);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

void TestResinParaModel::keepsOwnTypeAndBounds()
{
    ResinPara named = VelmoriaResinPara[1];
    // Bounds and type of the given record are not taken over: 5 stays 1000 and 0.5 stays 0.0001.
    // Price and symbol are.
    named.maxbottLayers = 5;
    named.minlayerHeight = 0.5f;
    named.price = 12.5f;
    ResinParaModel model;
    model.setResinPara(named);
    const ResinPara p = model.getResinPara();
    QCOMPARE(p.type, QStringLiteral("slicedtype"));
    QCOMPARE(p.maxbottLayers, 1000);
    QCOMPARE(p.minlayerHeight, 0.0001f);
    QCOMPARE(p.price, 12.5f);
    QCOMPARE(p.currsym, QStringLiteral("$"));
}

void TestResinParaModel::resetSignals()
{
    ResinParaModel model;
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setResinPara(VelmoriaResinPara[2]);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 12);
}

void TestResinParaModel::valuesOutsideOptionTables()
{
    ResinPara odd = VelmoriaResinPara[0];
    odd.currsym = QString(QChar(0x20ac));
    odd.antiCount = 3;
    ResinParaModel model(odd);
    // One past the last entry means "not found": 2 for the two symbols, 5 for the five counts.
    QCOMPARE(model.data(model.index(1)).toInt(), 2);
    QCOMPARE(model.data(model.index(11)).toInt(), 5);
    // Neither index can be looked up; the record keeps the values it came with.
    ResinPara p = model.getResinPara();
    QCOMPARE(p.currsym, QString(QChar(0x20ac)));
    QCOMPARE(p.antiCount, 3);

    // An index typed past a table leaves the field as it was.
    QVERIFY(model.setData(model.index(1), 9));
    // setData still returns true: the row exists and the role fits, though the index selects
    // nothing.
    QVERIFY(model.setData(model.index(11), -1));
    p = model.getResinPara();
    QCOMPARE(p.currsym, QString(QChar(0x20ac)));
    QCOMPARE(p.antiCount, 3);

    QVERIFY(model.setData(model.index(11), 4));
    QCOMPARE(model.getResinPara().antiCount, 16);
}

void TestResinParaModel::dataInit()
{
    ResinParaData data;
    data.para.price = 7;
    data.para.currsym = "$";
    data.para.volume = 250.456f;
    data.para.antiCount = 2;
    // Fields are set directly here, so the rows exist only after this call.
    data.initData();
    QCOMPARE(data.modelCount(), 12);
    QCOMPARE(data.at(2), QVariant("250.46"));
    QCOMPARE(data.at(11), QVariant(1));
    // The record is read back from the rows, so 250.456 returns as the 250.46 of its text.
    QCOMPARE(data.getData().volume, 250.46f);
    QVERIFY(!data.at(-1).isValid());
    QVERIFY(!data.at(12).isValid());
}

QTEST_GUILESS_MAIN(TestResinParaModel)
#include "tst_resinparamodel.moc"
