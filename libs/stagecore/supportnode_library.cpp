// The element library of the supports: one InstNode per element mesh file, each over its own
// Object3D, shared by every support of every scene in the process.
//
// Lifetime: every scene holds the library from its construction. Elements hold the library's
// Object3Ds, so the meshes must live as long as any scene can make or draw a support; the last
// scene to go frees them and clears the loaded flag, so a scene made afterwards reads the
// files again. The GL objects of a mesh belong to the context that first drew it (vertex
// arrays are not shared between contexts); they are freed with that context current.

#include "supportnode.h"

#include "modelfile.h"
#include "object3d.h"
#include "pluginhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcSupports, "orl.stagecore.supports", QtWarningMsg)

namespace {

struct ElementLibrary {
    InstNode *root = nullptr;  // the library node; its children are the element meshes
    bool loaded = false;
    int scenes = 0;
    QString folder;            // empty: "supports" beside the executable
};

ElementLibrary &library()
{
    static ElementLibrary instance;
    return instance;
}

// Frees the library's meshes, each in the context that made its GL objects, and puts back the
// context that was current before.
void freeLibrary(InstNode *root)
{
    QOpenGLContext *previous = QOpenGLContext::currentContext();
    QSurface *previousSurface = previous ? previous->surface() : nullptr;
    std::vector<std::unique_ptr<QOffscreenSurface>> surfaces;
    std::vector<BaseNode *> meshes;
    meshes.swap(root->GetChildren());
    for (BaseNode *node : meshes) {
        Object3D *mesh = node ? node->GetObject3D() : nullptr;
        QOpenGLContext *owner = mesh ? mesh->resourceContext() : nullptr;
        if (owner && owner != QOpenGLContext::currentContext()) {
            auto surface = std::make_unique<QOffscreenSurface>();
            surface->setFormat(owner->format());
            surface->create();
            if (!owner->makeCurrent(surface.get()))
                qCWarning(lcSupports) << "could not make the context of the support meshes current";
            surfaces.push_back(std::move(surface));
        }
        delete node;
    }
    if (QOpenGLContext *current = QOpenGLContext::currentContext(); current != previous) {
        if (previous)
            previous->makeCurrent(previousSurface);
        else
            current->doneCurrent();
    }
    delete root;
}

} // namespace

void SupportNode::SetElementFolder(const QString &folder)
{
    library().folder = folder;
}

void SupportNode::ImportStructureFromStls()
{
    ElementLibrary &lib = library();
    if (lib.loaded)
        return;
    if (!lib.root)
        lib.root = new InstNode();
    const QString folder =
        lib.folder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/supports") : lib.folder;
    // The reader is released when the import ends; the plugins stay loaded.
    const QSharedPointer<ModelFile> reader =
        PluginHost::createFile<ModelFileInterface>(QStringLiteral("stl"), PluginHost::Search::FirstServing);
    if (!reader)
        qCWarning(lcSupports) << "no plugin reads stl files: supports have no element meshes";
    const QFileInfoList files =
        reader ? QDir(folder).entryInfoList({QStringLiteral("SUPPORT_*")}, QDir::Files) : QFileInfoList();
    for (const QFileInfo &file : files) {
        QString path = file.filePath();
        QSharedPointer<OlTriMesh> mesh;
        if (reader->Open(path, QIODevice::ReadOnly)) {
            mesh = reader->Read();
            reader->Close();
        }
        // A mesh without faces has no bounds to centre on and would place nothing.
        if (!mesh || mesh->faces.empty()) {
            qCWarning(lcSupports) << "no element mesh in" << path;
            continue;
        }
        lib.root->AddChildNode(new InstNode(new Object3D(mesh, &path), 1));
        qCDebug(lcSupports) << "Loaded supports stl:" << path;
    }
    lib.loaded = true;
}

Object3D *SupportNode::FindModelData(QString shapeName)
{
    InstNode *root = library().root;
    if (!root)
        return nullptr;
    for (BaseNode *node : root->GetChildren()) {
        Object3D *mesh = node ? node->GetObject3D() : nullptr;
        if (mesh && mesh->getFileName().remove(QStringLiteral("SUPPORT_")) == shapeName)
            return mesh;
    }
    return nullptr;
}

void SupportNode::AttachScene()
{
    ++library().scenes;
}

void SupportNode::Destroy()
{
    ElementLibrary &lib = library();
    if (lib.scenes > 0)
        --lib.scenes;
    if (lib.scenes > 0)
        return;
    if (lib.root)
        freeLibrary(lib.root);
    lib.root = nullptr;
    lib.loaded = false;
}
