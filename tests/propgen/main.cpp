/*
 * Runs each test object in turn with the same command line, destroys it before the next is made,
 * and turns the summed failure count into exit code 0 or 1.
 */
#include <QCoreApplication>
#include <QtTest>

#include <memory>

QObject *makeGeometryTest();
QObject *makeEngineMeshTest();
QObject *makeEngineTest();
QObject *makeSupportRunTest();
QObject *makeTreeStyleTest();
QObject *makeRaftTest();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (auto make : {makeGeometryTest, makeEngineMeshTest, makeEngineTest, makeSupportRunTest, makeTreeStyleTest,
                      makeRaftTest}) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
