// Files dropped on the window open as if picked in the open dialog.

#include "modelmainwindow.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {
const QString kUriList = QStringLiteral("text/uri-list");
} // namespace

void ModelMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(kUriList))
        event->acceptProposedAction();
}

void ModelMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(kUriList))
        event->acceptProposedAction();
}

void ModelMainWindow::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        files << url.toLocalFile();
    openFiles(files);
}
