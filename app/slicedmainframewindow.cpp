#include "slicedmainframewindow.h"

#include "slicedfilewindow.h"
#include "windowgeometry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace {
const QString kGeometryGroup = QStringLiteral("WindowGeometry");
} // namespace

SlicedMainFrameWindow::SlicedMainFrameWindow(QWidget* parent)
    : MainWindowFrameless(parent)
{
    setObjectName(QStringLiteral("SlicedMainFrameWindow"));
    QFile style(QStringLiteral(":/AppMainFrameWindow.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    QSettings settings;
    settings.beginGroup(kGeometryGroup);
    const bool restored = restoreGeometry(settings.value(objectName()).toByteArray());
    settings.endGroup();
    if (!restored)
        setGeometry(defaultWindowRect(QGuiApplication::primaryScreen()->availableGeometry().size()));
    retranslateUi();
}

SlicedMainFrameWindow::~SlicedMainFrameWindow()
{
    QSettings settings;
    settings.beginGroup(kGeometryGroup);
    settings.setValue(objectName(), saveGeometry());
    settings.endGroup();
}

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

void SlicedMainFrameWindow::closeEvent(QCloseEvent* event)
{
    if (m_content)
        QCoreApplication::sendEvent(m_content, event);
    MainWindowFrameless::closeEvent(event);
}

void SlicedMainFrameWindow::retranslateUi()
{
    const QString path = m_content ? m_content->filePath() : QString();
    setWindowTitle(tr("Sliced File") + QLatin1Char(':') + QFileInfo(path).fileName());
}
