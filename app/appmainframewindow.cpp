/*
 * Restores the stored window geometry at construction, falls back to a default rectangle derived
 * from the primary screen's available size, and saves the geometry again on destruction.
 */
#include "appmainframewindow.h"

#include "modelmainwindow.h"
#include "windowgeometry.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

AppMainFrameWindow::AppMainFrameWindow(QWidget* parent)
    : MainWindowFrameless(parent)
{
    setObjectName(QStringLiteral("AppMainFrameWindow"));
    QFile style(QStringLiteral(":/AppMainFrameWindow.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    if (!restoreWindowGeometry(this))
        setGeometry(defaultWindowRect(QGuiApplication::primaryScreen()->availableGeometry().size()));
}

AppMainFrameWindow::~AppMainFrameWindow()
{
    saveWindowGeometry(this);
}

void AppMainFrameWindow::setContent(ModelMainWindow* content)
{
    m_content = content;
    MainWindowFrameless::setContent(content);
}

void AppMainFrameWindow::openFiles(const QStringList& files)
{
    // Dereferences the stored pointer unchecked, so setContent must have run with a non-null
    // window first.
    m_content->openFiles(files);
}
