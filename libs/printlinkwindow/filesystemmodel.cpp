#include "filesystemmodel.h"

#include "printlinkwindow.h"
#include "slicedfilepreview.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Sixteen hex digits of the path's hash: plenty to tell a user's files apart.
constexpr int kHashDigits = 16;

QString previewFolderTemplate()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .filePath(QStringLiteral("orlindesk-previews-XXXXXX"));
}

} // namespace

FileSystemModel::FileSystemModel(QObject *parent)
    : QFileSystemModel(parent)
    , m_previewDir(previewFolderTemplate())
{
}

QString FileSystemModel::previewPath(const QString &filePath) const
{
    const QFileInfo info(filePath);
    // Only letters, digits, '-' and '_' of the base name: the path goes into rich text, where
    // a '#' or '?' would end the picture's name.
    QString name = info.baseName();
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    const QByteArray hash =
        QCryptographicHash::hash(info.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(kHashDigits);
    return m_previewDir.filePath(QStringLiteral("%1-%2.png").arg(name, QString::fromLatin1(hash)));
}

QVariant FileSystemModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::ToolTipRole || !m_previewDir.isValid()
        || !PrintLinkWindow::m_supportSuffix.contains(fileInfo(index).suffix().toLower()))
        return QFileSystemModel::data(index, role);

    // Read and written again each time, so the picture follows the file.
    const QString file = filePath(index);
    const QString png = previewPath(file);
    const QImage image = readSlicedFilePreview(file);
    if (image.isNull() || !image.save(png))
        QFile::remove(png);
    return QStringLiteral("<html><head/><body><p><img src=\"%1\"/></p></body></html>").arg(png.toHtmlEscaped());
}
