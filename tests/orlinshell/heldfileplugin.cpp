/*
 * Keeps file reads open until the test ends them: Create remembers each file object through a
 * guarded pointer, and completeReads makes those still alive deliver their mesh.
 */
#include "heldfileplugin.h"

bool HeldFile::Open(const QString &path, QIODevice::OpenMode)
{
    mPath = path;
    return true;
}

void HeldFile::complete()
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    mesh->faces = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    emit ReadCompleted(mesh, mPath);
}

QSharedPointer<ModelFile> HeldFilePlugin::Create()
{
    auto *file = new HeldFile;
    mFiles << file;
    return QSharedPointer<ModelFile>(file, &QObject::deleteLater);
}

int HeldFilePlugin::pendingReads() const
{
    int count = 0;
    for (const QPointer<HeldFile> &file : mFiles)
        count += file ? 1 : 0;
    return count;
}

void HeldFilePlugin::completeReads()
{
    // The list is copied and emptied first, so a file created by a slot during the loop waits for
    // the next call.
    const QList<QPointer<HeldFile>> files = mFiles;
    mFiles.clear();
    for (const QPointer<HeldFile> &file : files) {
        if (file)
            file->complete();
    }
}
