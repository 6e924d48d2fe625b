// The scene's share of scene files: saving all models, and replacing them by those of a file.

#include "scene.h"

#include "constraintsupportdetect.h"
#include "contextscope.h"
#include "instnode.h"
#include "maininstfilter.h"
#include "scenefile.h"

#include <QLoggingCategory>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcScene)

bool Scene::SaveSceneFile(const QString &path)
{
    // Boxes, the drop onto the plate and the world meshes come from the transform pass.
    const ContextScope context(mShareContext);
    delete mSceneFile;
    mSceneFile = new SceneFile(this);
    MainInstFilter::UpdateBBox(mRoot, true);
    if (!mSceneFile->Open(path, QIODevice::WriteOnly))
        return false;
    const bool written = mSceneFile->WriteHeader(mRoot) && mSceneFile->WriteNodeTable()
                         && mSceneFile->WriteNodes(mRoot) && mSceneFile->WriteNodeTable();
    const bool committed = mSceneFile->Close();
    return written && committed;
}

bool Scene::OpenSceneFile(const QString &path)
{
    // Declared first, so every node made or dropped here goes with the context current.
    const ContextScope context(mShareContext);
    delete mSceneFile;
    mSceneFile = new SceneFile(this);
    auto root = std::make_unique<InstNode>();
    root->SetType(QStringLiteral("root"));
    const bool read = mSceneFile->Open(path, QIODevice::ReadOnly) && mSceneFile->ReadHeader()
                      && mSceneFile->ReadNodeTable() && mSceneFile->ReadNodes(root.get());
    mSceneFile->Close();
    if (!read) {
        qCWarning(lcScene) << "not a readable scene file:" << path;
        return false;
    }

    BaseNode *before = mSelectedNodes.isEmpty() ? nullptr : mSelectedNodes.last();
    // Nothing may point into the old tree once it is gone.
    mSelectedNodes.clear();
    mPickedInfo.node = nullptr;
    mSupportDetect.reset();
    mSupportEdit = SupportEditSelection();
    delete mRoot;
    mRoot = root.release();

    QList<BaseNode *> selected;
    mRoot->GetFilterNodeList(selected, QStringLiteral("Selected"));
    for (BaseNode *node : qAsConst(selected)) {
        if (node->GetType() == QLatin1String("InstNode"))
            mSelectedNodes.append(node);
    }
    GetUpdateBound(nullptr, nullptr, true);
    emitIfCurrentChanged(before);
    return true;
}
