/*
 * Opens a sliced file and rebuilds its layers as meshes in the scene. OpenSlicedFile replaces the
 * converter and announces the file; GenerateVoxelMesh is a separate call that starts a generator,
 * whose meshes arrive in layerMeshArrived and enter the scene through AddMeshData. A build ends by
 * completion, by the vertex limit or by cancelling, and each way releases the generator through
 * voxelBuildCancelled, so a non-null mGenerator means a build in progress. mMeshedFile is set on
 * completion or at the limit and lets a later call skip the rebuild.
 */
#include "slicedimage3dviewer.h"

#include "autoconfigslicepara.h"
#include "instnode.h"
#include "layerviewlog_p.h"
#include "lcdmachine.h"
#include "loadingbar.h"
#include "object3ddata.h"
#include "renderenginewindow_form.h"
#include "os_wrapper_functions.h"
#include "scene.h"
#include "slicedfile.h"
#include "slicedfileconverter.h"
#include "slicedvoxelgenerator.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

// Makes the pointer usable as a meta type; the constructor also registers its name, which queued
// connections need at run time.
Q_DECLARE_METATYPE(LoadingBar *)

SlicedImage3DViewer::SlicedImage3DViewer(QWidget *parent) : RenderEngineWindow(parent)
{
    // A static local, so the registration runs once however many viewers are created.
    static const int registered = qRegisterMetaType<LoadingBar *>("LoadingBar*");
    Q_UNUSED(registered)
    ui->leftBarsWidget->hide();
}

SlicedImage3DViewer::~SlicedImage3DViewer()
{
    // The workers go before the folder they write into.
    delete mGenerator;
    // mWorkDir is a member and is destroyed after this body, so the folder outlives both deletes.
    delete mConverter;
}

QString SlicedImage3DViewer::workFolder()
{
    // Created on first use and then kept, so files opened one after another in this viewer share
    // one folder.
    if (!mWorkDir) {
        const QString temp = OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR"));
        // QTemporaryDir replaces the XXXXXX with random characters, which keeps several viewers
        // apart.
        mWorkDir.reset(new QTemporaryDir(temp + QStringLiteral("/slicedviewer-XXXXXX")));
        if (!mWorkDir->isValid())
            qCWarning(lcLayerView) << "no work folder in" << temp << ":" << mWorkDir->errorString();
    }
    return mWorkDir->path() + QLatin1Char('/');
}

void SlicedImage3DViewer::OpenSlicedFile(const QString &filepath)
{
    // A build of the previous file stops with its progress window.
    finishVoxelBuild();
    delete mConverter;
    const QString work = workFolder();
    mConverter = new SlicedFileConverter(scene, work, this);
    mConverter->OpenSourceFile(filepath);
    QSharedPointer<SlicedFile> file = mConverter->GetSlicedFile();
    // The panels are never handed a file they cannot read.
    if (!file) {
        // The converter stays, but without a file, so openedFileName gives an empty name and
        // GenerateVoxelMesh returns early.
        information(tr("Error"), tr("Could not open the sliced file:") + QLatin1Char(' ') + filepath);
        return;
    }
    // Both are copied before the first emit, so a receiver that changes the scene cannot alter
    // what the next signal carries. The file is announced last, when the panels already have the
    // parameters and the machine.
    const LcdMachine machine = scene->getMachine();
    const AutoConfigSlicePara para = scene->getAutoConfigPara();
    emit autoConfigParaChanged(para);
    emit machineChanged(machine);
    emit slicedFileOpened(file, work);
}

void SlicedImage3DViewer::SetAutoConfigPara(const AutoConfigSlicePara &para)
{
    if (scene)
        scene->SetAutoConfigPara(para);
}

QImage SlicedImage3DViewer::GetPrevImage()
{
    return scene ? scene->GetPreviewImage() : QImage();
}

void SlicedImage3DViewer::ClearMeshNodes()
{
    if (!scene)
        return;
    // makeCurrent and doneCurrent bracket the change to the scene; keep them paired if a return is
    // added between them.
    makeCurrent();
    scene->ClearMeshNodes();
    doneCurrent();
}

QString SlicedImage3DViewer::openedFileName() const
{
    QSharedPointer<SlicedFile> file = mConverter ? mConverter->GetSlicedFile() : QSharedPointer<SlicedFile>();
    return file ? QFileInfo(file->GetFilePath()).fileName() : QString();
}

void SlicedImage3DViewer::GenerateVoxelMesh()
{
    // A hidden or tiny view builds nothing and remembers no request, so the caller has to ask
    // again once it is shown.
    if (!isVisible() || width() < 10 || !scene)
        return;
    QSharedPointer<SlicedFile> file = mConverter ? mConverter->GetSlicedFile() : QSharedPointer<SlicedFile>();
    // A build in progress goes on; its window would otherwise stay behind, and cancelling it
    // would stop the new build.
    if (!file || mGenerator)
        return;
    // Meshes in the scene count as up to date when they came from the same path. This includes a
    // build that stopped at the vertex limit.
    InstNode *root = scene->GetMeshRoot();
    if (root && !root->GetChildren().empty() && file->GetFilePath() == mMeshedFile)
        return;

    scene->ResetBound();
    auto *bar = new LoadingBar(0, 100, true);
    bar->setValue(0);
    bar->useCancelButton(true);
    bar->setDescription(openedFileName() + tr(":Generating Voxel Mesh..."));
    mVoxelBar = bar;

    // The limit applies to one build, so the count starts again here.
    mVertexTotal = 0;
    delete mGenerator;
    mGenerator = new SlicedVoxelGenerator(scene, file);
    connect(mGenerator, &SlicedVoxelGenerator::GenerateLayerMesh, this, &SlicedImage3DViewer::layerMeshArrived);
    connect(mGenerator, &SlicedVoxelGenerator::GenerateMeshCompleted, this, &SlicedImage3DViewer::voxelBuildCompleted);
    // Cancelling the progress window stops the build; a finished build closes the window through
    // finishVoxelBuild and ends in the same slot.
    connect(bar, &QDialog::rejected, this, &SlicedImage3DViewer::voxelBuildCancelled);
    // The window deletes itself however it ends, so voxelBuildCancelled must drop the pointer to
    // it.
    connect(bar, &QDialog::finished, bar, &QObject::deleteLater);
    connect(mGenerator, SIGNAL(setProgress(qint64, qint64)), bar, SLOT(setProgress(qint64, qint64)));

    // The old meshes go before the generator starts, so that none of the new ones is cleared with
    // them.
    ClearMeshNodes();
    mGenerator->GenerateMesh();
}

void SlicedImage3DViewer::layerMeshArrived(Object3DData *data)
{
    // Only the current build's meshes count, and none after it stopped.
    if (!mGenerator || sender() != mGenerator || !data)
        return;
    // Adds no more than the room left in the counter, so the sum cannot wrap to a small number and
    // pass the limit again. With 32 bits, 4294967290 counted and 10 arriving, only 5 are added.
    mVertexTotal += unsigned(std::min<size_t>(data->vertices.size(), std::numeric_limits<unsigned>::max() - mVertexTotal));
    // The mesh that reaches the limit is not added; those before it stay in the scene.
    if (mVertexTotal < kVertexLimit) {
        AddMeshData(std::move(*data));
        return;
    }
    mMeshedFile = mGenerator->GetFilePath();
    // Comes before the message box, which runs its own event loop, where more meshes could arrive.
    // The build may also be cancelled there; finishVoxelBuild copes with a generator already gone.
    mGenerator->setTerminate();
    information(tr("Warning"), tr("Max verts generated, application will reject generating meshes for better use"));
    finishVoxelBuild();
}

void SlicedImage3DViewer::voxelBuildCompleted()
{
    if (!mGenerator || sender() != mGenerator)
        return;
    mGenerator->setTerminate();
    // The path has to be read before finishVoxelBuild, which sets mGenerator to null.
    mMeshedFile = mGenerator->GetFilePath();
    finishVoxelBuild();
}

void SlicedImage3DViewer::voxelBuildCancelled()
{
    mVoxelBar = nullptr;
    if (!mGenerator)
        return;
    mGenerator->setTerminate();
    // Deleted later, not at once, because this can run inside a signal of the generator itself, as
    // when voxelBuildCompleted ends the build.
    mGenerator->deleteLater();
    // From here on the slots ignore signals still on their way from the old generator.
    mGenerator = nullptr;
}

void SlicedImage3DViewer::finishVoxelBuild()
{
    // Closing the shown window rejects it, which releases the generator; a window that was
    // never shown does not, so the release is made sure of here.
    if (LoadingBar *bar = mVoxelBar)
        bar->close();
    // Returns at the null generator when closing the window has already released it.
    voxelBuildCancelled();
}

void SlicedImage3DViewer::AddMeshData(Object3DData &&data)
{
    if (!scene)
        return;
    QSharedPointer<OlTriMesh> mesh(new OlTriMesh);
    // Moves the arrays instead of copying them, so the caller's data must not be read afterwards.
    mesh->vertices = std::move(data.vertices);
    mesh->faces = std::move(data.faces);
    mesh->colors = std::move(data.colors);
    mesh->texcoords = std::move(data.texcoords);
    makeCurrent();
    // The layers are shown, not edited: in the selection colour the whole print would glow.
    if (InstNode *node = scene->AddTriMesh(mesh, QStringLiteral("InstNode"), 0, nullptr))
        node->SetSelected(false, QStringLiteral("InstAllNode"));
    doneCurrent();

    // The bounds grow layer by layer; they were zeroed when the build started, so they always
    // hold the origin.
    const QVector3D sceneMin = scene->GetMinBound();
    const QVector3D sceneMax = scene->GetMaxBound();
    float lo[3] = {sceneMin.x(), sceneMin.y(), sceneMin.z()};
    float hi[3] = {sceneMax.x(), sceneMax.y(), sceneMax.z()};
    const std::vector<trimesh::Vec<3, float>> &vertices = mesh->vertices;
    // A signed count, because older OpenMP versions accept only signed loop variables.
    const long count = long(vertices.size());
#pragma omp parallel
    {
        // Starting from the scene's bounds means that a thread which gets no vertices merges back
        // values that change nothing.
        float tlo[3] = {lo[0], lo[1], lo[2]};
        float thi[3] = {hi[0], hi[1], hi[2]};
#pragma omp for schedule(static) nowait
        for (long i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k) {
                const float v = vertices[size_t(i)][k];
                // One comparison can rule out the other because the low bound never exceeds the
                // high one: a value below the first cannot lie above the second.
                if (v < tlo[k])
                    tlo[k] = v;
                else if (v > thi[k])
                    thi[k] = v;
            }
        }
#pragma omp critical
        // Threads merge one at a time, since they all write the same lo and hi.
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], tlo[k]);
            hi[k] = std::max(hi[k], thi[k]);
        }
    }
    scene->SetBound(QVector3D(lo[0], lo[1], lo[2]), QVector3D(hi[0], hi[1], hi[2]));
    sceneBoundUpdated();
}

// Takes over the caller's progress window: it closes at once when there is no root or the vertex
// count is not above kMergeThreshold, otherwise when the merge reports completion.
void SlicedImage3DViewer::VoxelMeshVertsPerfermance(LoadingBar *processBar)
{
    InstNode *root = scene ? scene->GetMeshRoot() : nullptr;
    qCDebug(lcLayerView) << "SlicedImage3DViewer::VoxelMeshVertsPerfermance" << mVertexTotal << root;
    if (!processBar)
        return;
    if (mVertexTotal <= kMergeThreshold || !root) {
        processBar->close();
        return;
    }
    processBar->setValue(0);
    processBar->useCancelButton(false);
    processBar->setDescription(openedFileName() + tr(":Merge Verts for better use"));
    connect(root, SIGNAL(setProgress(qint64, qint64)), processBar, SLOT(setProgress(qint64, qint64)));
    // Connected before ProcessMeshList starts, so that even an immediate completion is received.
    connect(root, &MeshNode::processCompleted, this, &SlicedImage3DViewer::VoxelMeshProcessDone);
    connect(root, &MeshNode::processCompleted, processBar, &QWidget::close);
    root->ProcessMeshList(QStringLiteral("Merge"), QStringLiteral("MergeVerts"));
}

void SlicedImage3DViewer::VoxelMeshProcessDone(QSharedPointer<OlTriMesh> mesh)
{
    if (!scene)
        return;
    ClearMeshNodes();
    // ClearMeshNodes has released the context again, so it is made current anew before the merged
    // mesh takes the place of the layer meshes.
    makeCurrent();
    scene->AddTriMesh(mesh, QStringLiteral("InstNode"), 0, nullptr);
    doneCurrent();
    scene->GetUpdateBound(nullptr, nullptr, true);
}

void SlicedImage3DViewer::information(const QString &title, const QString &text)
{
    QMessageBox::information(this, title, text, QMessageBox::Ok);
}
