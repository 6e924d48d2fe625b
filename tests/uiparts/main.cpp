/*
 * Runs the three widget test objects one after another under a single QApplication and exits with
 * 1 if any reports a failure.
 */
#include <QApplication>
#include <QtTest>

#include <memory>

QObject* makeFramesTest();
QObject* makeToolBarsTest();
QObject* makeSlidersTest();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    for (auto make : {makeFramesTest, makeToolBarsTest, makeSlidersTest}) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
