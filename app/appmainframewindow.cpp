#include "appmainframewindow.h"

#include "modelmainwindow.h"
#include "windowgeometry.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

AppMainFrameWindow::AppMainFrameWindow(QWidget* parent)
    : MainWindowFrameless(parent)
{
    setObjectName(QStringLiteral("AppMainFrameWindow"));
    QFile style(QStringLiteral(":/AppMainFrameWindow.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    QSettings settings;
    settings.beginGroup(QStringLiteral("WindowGeometry"));
    const bool restored = restoreGeometry(settings.value(objectName()).toByteArray());
    settings.endGroup();
    if (!restored)
        setGeometry(defaultWindowRect(QGuiApplication::primaryScreen()->availableGeometry().size()));
}

AppMainFrameWindow::~AppMainFrameWindow()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("WindowGeometry"));
    settings.setValue(objectName(), saveGeometry());
    settings.endGroup();
}

void AppMainFrameWindow::setContent(ModelMainWindow* content)
{
    m_content = content;
    MainWindowFrameless::setContent(content);
}

void AppMainFrameWindow::openFiles(const QStringList& files)
{
    m_content->openFiles(files);
}
