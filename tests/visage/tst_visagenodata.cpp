// The face wizard in a program that has no head model beside it: the fit ends with -1 before
// the kit is asked anything, and a finished fit cannot build a head from files that are not there.

#include "dialogfacegen.h"
#include "facegenthread.h"
#include "visagetesthelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QSignalSpy>
#include <QtTest>

class TestVisageNoData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fitEndsWithoutModel();
    void finishedFitWithoutHeadFiles();
};

void TestVisageNoData::initTestCase()
{
    QVERIFY2(!QDir(QCoreApplication::applicationDirPath() + "/data").exists(), "this program lies where no data lies");
}

void TestVisageNoData::fitEndsWithoutModel()
{
    QPixmap photo(300, 400);
    photo.fill(Qt::gray);
    const QList<QPointF> front{{10, 10}, {200, 300}};
    const QList<QPointF> profile{{20, 30}, {150, 200}};
    FaceGenThread thread(nullptr);
    QSignalSpy progress(&thread, &FaceGenThread::progressChanged);
    QSignalSpy finished(&thread, &FaceGenThread::faceGenFinished);
    thread.startFaceGen(nullptr, {&front, &profile, &profile}, {&photo, &photo, &photo});
    // The worker may be scheduled late on a machine busy with a parallel build; the wait ends
    // as soon as the signal arrives.
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toInt(), -1);
    QCOMPARE(progress.count(), 0);
}

void TestVisageNoData::finishedFitWithoutHeadFiles()
{
    DialogFaceGen dialog(nullptr);
    auto prompts = std::make_shared<RecordingPrompts>();
    dialog.setPrompts(prompts);
    QSignalSpy finished(&dialog, &DialogFaceGen::faceGenFinished);
    // As if a fit had succeeded: the head is built from files that are missing here.
    emit dialog.fitThread()->faceGenFinished(0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(dialog.vertices().empty() && dialog.indices().empty());
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages[0].title, QStringLiteral("错误"));
    QCOMPARE(prompts->messages[0].text, QStringLiteral("缺少必要的文件"));
}

QTEST_MAIN(TestVisageNoData)
#include "tst_visagenodata.moc"
