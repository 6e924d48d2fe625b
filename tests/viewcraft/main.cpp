/*
 * Runs the chosen test classes one after another under a single QApplication and turns the sum of
 * their failures into the exit code, 0 for none and 1 otherwise.
 */
#include "basenode.h"
#include "orltest.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSurfaceFormat>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

QObject *makeViewsTest();
QObject *makeHighDensityTest();
QObject *makePanelsTest();
QObject *makeWorldWindowTest();
QObject *makeWorldSlicingTest();

// "--high-density" runs the device-pixel tests with a scale factor of 2 instead of the rest.
int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    bool highDensity = false;
    for (auto it = args.begin(); it != args.end();) {
        if (std::strcmp(*it, "--high-density") == 0) {
            highDensity = true;
            // The switch is taken out because Qt Test stops on options it does not know.
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    // Qt reads the scale factor while the application object is built, so it must be set before
    // that.
    if (highDensity)
        qputenv("QT_SCALE_FACTOR", "2");
    QSurfaceFormat::setDefaultFormat(OrlTest::compatibilityFormat());
    int count = int(args.size());
    // The terminating null is added after count is taken, so it is not counted as an argument.
    args.push_back(nullptr);
    QApplication app(count, args.data());
    OrlTest::ScratchFolders folders;
    // Signal spies can record node pointers only once the type is registered.
    qRegisterMetaType<BaseNode *>();
    QLoggingCategory::setFilterRules(QStringLiteral("orl.stagecore.scene.debug=false"));

    int failures = 0;
    const auto makers = highDensity ? std::vector<QObject *(*)()>{makeHighDensityTest}
                                    : std::vector<QObject *(*)()>{makeViewsTest, makePanelsTest, makeWorldWindowTest,
                                                                  makeWorldSlicingTest};
    for (auto make : makers) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), count, args.data());
    }
    return failures == 0 ? 0 : 1;
}
