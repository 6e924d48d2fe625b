#include "appmainframewindow.h"

#include "modelmainwindow.h"
#include "windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

AppMainFrameWindow::AppMainFrameWindow(QWidget* parent)
    : MainWindowFrameless(parent)
{
    setObjectName(QStringLiteral("AppMainFrameWindow"));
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
