/*
 * Wraps the sliced-file window in a frameless frame and passes file openings and the close event
 * on to it. The content must be set before OpenSlicedFile, which uses it unchecked; closing and
 * titling also work without it.
 */
#include "slicedmainframewindow.h"

#include "slicedfilewindow.h"
#include "windowgeometry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

SlicedMainFrameWindow::SlicedMainFrameWindow(QWidget* parent)
    : MainWindowFrameless(parent)
{
    setObjectName(QStringLiteral("SlicedMainFrameWindow"));
    QFile style(QStringLiteral(":/AppMainFrameWindow.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    if (!restoreWindowGeometry(this))
        setGeometry(defaultWindowRect(QGuiApplication::primaryScreen()->availableGeometry().size()));
    retranslateUi();
}

SlicedMainFrameWindow::~SlicedMainFrameWindow()
{
    saveWindowGeometry(this);
}

// The title is rebuilt because the content may already have a file open.
void SlicedMainFrameWindow::setContent(SlicedFileWindow* content)
{
    m_content = content;
    MainWindowFrameless::setContent(content);
    retranslateUi();
}

void SlicedMainFrameWindow::OpenSlicedFile(const QString& filepath)
{
    setWindowTitle(tr("Sliced File") + QLatin1Char(':') + QFileInfo(filepath).fileName());
    m_content->OpenSlicedFile(filepath);
}

// The content handles the event first, then the frame decides with the same event object.
void SlicedMainFrameWindow::closeEvent(QCloseEvent* event)
{
    if (m_content)
        QCoreApplication::sendEvent(m_content, event);
    MainWindowFrameless::closeEvent(event);
}

// Without content the path is empty, so the title ends at the colon.
void SlicedMainFrameWindow::retranslateUi()
{
    const QString path = m_content ? m_content->filePath() : QString();
    setWindowTitle(tr("Sliced File") + QLatin1Char(':') + QFileInfo(path).fileName());
}
