// Start-up time of the program's path in main, from the process start to the first frame the
// 3D window shows, with empty settings: five fresh processes, median printed. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_startup

#include "appmainframewindow.h"
#include "modelmainwindow.h"
#include "nativeapp.h"
#include "orltest.h"
#include "renderworldwindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kChildOption = "--one-start";

// One start in this process; prints the milliseconds to the first swapped frame.
int oneStart(int argc, char** argv, const QElapsedTimer& clock)
{
    OrlTest::ScratchFolders folders;
    NativeApp::setUpProcess();
    QFile styleFile(QStringLiteral(":/Tools/ToolWidget.qss"));
    styleFile.open(QIODevice::ReadOnly);
    NativeApp app(argc, argv);
    app.setStyleSheet(QString::fromUtf8(styleFile.readAll()));
    RenderWorldWindow* view = app.frame()->content()->renderWorldWindow();
    QMetaObject::Connection first;
    first = QObject::connect(view, &QOpenGLWidget::frameSwapped, &app, [&clock, &first] {
        QObject::disconnect(first);
        std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
        QCoreApplication::quit();
    });
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(1); });
    app.frame()->show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    if (argc > 1 && qstrcmp(argv[1], kChildOption) == 0)
        return oneStart(argc, argv, clock);

    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QLatin1String("/config"));
        child.setProcessEnvironment(env);
        QElapsedTimer total;
        total.start();
        child.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(kChildOption)});
        if (!child.waitForFinished(90000) || child.exitCode() != 0) {
            std::fprintf(stderr, "start %d failed: %s\n", i + 1, child.readAllStandardError().constData());
            return 1;
        }
        const double ms = child.readAllStandardOutput().trimmed().toDouble();
        std::printf("start %d: %.0f ms to the first frame (process %lld ms)\n", i + 1, ms,
                    static_cast<long long>(total.elapsed()));
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("median: %.0f ms\n", runs[runs.size() / 2]);
    return 0;
}
