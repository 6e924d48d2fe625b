/*
 * Runs the engine's test classes one after another in one process and sums their failures into the
 * exit status. Each class is reached through a factory function, so this code needs no class
 * definition.
 */
#include <QCoreApplication>
#include <QtTest>

#include <memory>

QObject *makeSceneSlicerTest();
QObject *makeSettingsTest();
QObject *makeEngineTest();
QObject *makeContourOffsetTest();
QObject *makeFillLinesTest();
QObject *makeLayerPartsTest();
QObject *makeRegionsTest();
QObject *makeGCodeWriterTest();
QObject *makeGCodeProgramTest();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The settings store of these names lives in the test's own home inside the build tree.
    QCoreApplication::setOrganizationName(QStringLiteral("OrlindeskTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_extrudo"));
    int failures = 0;
    for (auto make :
         {makeSceneSlicerTest, makeSettingsTest, makeEngineTest, makeContourOffsetTest, makeFillLinesTest,
                      makeLayerPartsTest, makeRegionsTest, makeGCodeWriterTest,
                      makeGCodeProgramTest}) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    // The sum itself is not returned, because many systems keep only eight bits of an exit status
    // and 256 failures would read as success.
    return failures == 0 ? 0 : 1;
}
