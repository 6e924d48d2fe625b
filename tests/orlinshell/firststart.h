#pragma once
// The program's names and the folders of a first start, for the shell's window tests: the
// first-start tree of the settings object (some seventy files written one by one) is made once
// per test program and put back, with an empty settings store, before every test.

#include "orltest.h"
#include "projectfile.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

class FirstStart {
public:
    // Make it in initTestCase, before anything asks for the application folders.
    FirstStart()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orl.*.debug=false"));
        QCoreApplication::setOrganizationName(QStringLiteral("VELMORIA"));
        QCoreApplication::setApplicationName(QStringLiteral("Orlindesk_V2.1.24"));
        delete new ProjectFile();
        OrlTest::copyTree(m_folders.appDir(), m_pristine.path());
    }
    bool isValid() const { return m_pristine.isValid(); }
    void restore() const
    {
        QSettings().clear();
        m_folders.clearAppDir();
        OrlTest::copyTree(m_pristine.path(), m_folders.appDir());
    }

private:
    OrlTest::ScratchFolders m_folders;
    QTemporaryDir m_pristine;
};
