/*
 * Checks the lookup of folders by tag. Environment variables place both folders below a temporary
 * root, and the returned paths must be tidy, existing and writable. The variables have to be set
 * before the first lookup, because later changes to them must not alter the answers.
 */
#include "os_wrapper_functions.h"

#include <QtTest>

class TestOsbridge : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void folders_data();
    void folders();
    void stableForProcess();
    void unknownTag();

private:
    QTemporaryDir m_root;
};

void TestOsbridge::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Trailing separators and folders that do not exist yet, as a user might set them.
    qputenv("ORLINDESK_APP_DIR", (m_root.path() + "/app/").toLocal8Bit());
    // Two missing levels and two trailing slashes: the lookup has to create both levels and return
    // the path ending in work/tmp.
    qputenv("ORLINDESK_TEMP_DIR", (m_root.path() + "/work/tmp//").toLocal8Bit());
}

void TestOsbridge::folders_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("relative");
    QTest::newRow("APPLICATION_DIR") << "APPLICATION_DIR" << "app";
    QTest::newRow("TEMP_DIR") << "TEMP_DIR" << "work/tmp";
}

void TestOsbridge::folders()
{
    QFETCH(QString, tag);
    QFETCH(QString, relative);

    const QString dir = OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag(tag);
    QCOMPARE(dir, m_root.path() + '/' + relative);
    QVERIFY2(!dir.endsWith('/'), qPrintable(dir));
    QVERIFY2(QFileInfo(dir).isDir() && QFileInfo(dir).isWritable(), qPrintable(dir + " is not a writable folder"));
}

void TestOsbridge::stableForProcess()
{
    // Asking before the variables change gives the reference answers, even when this slot runs
    // alone.
    const QString app = OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag("APPLICATION_DIR");
    const QString temp = OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag("TEMP_DIR");
    qputenv("ORLINDESK_APP_DIR", "/elsewhere");
    qputenv("ORLINDESK_TEMP_DIR", "/elsewhere");
    QCOMPARE(OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag("APPLICATION_DIR"), app);
    QCOMPARE(OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag("TEMP_DIR"), temp);
}

void TestOsbridge::unknownTag()
{
    // An unknown tag yields an empty string, not some default folder.
    QVERIFY(OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag("HOME_DIR").isEmpty());
}

QTEST_APPLESS_MAIN(TestOsbridge)
#include "tst_osbridge.moc"
