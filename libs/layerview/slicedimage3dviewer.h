#pragma once
// The 3D view of the sliced-file window and the owner of the opened sliced file. It opens the
// file through the voxelworks converter and announces it, its slice parameters and its machine
// to the other panels; shows the layers as voxel meshes built by the voxelworks generator; and
// saves the file again in a format of its machine or the voxels as a mesh file.
//
// The viewer works in a folder of its own inside the temporary folder (the model window's
// slicer uses the temporary folder itself): the converter's exports, the layer files of a save,
// "print.info" and "layerparas.csv" go there. The folder is handed to the panels with the
// opened file and removed with the viewer. GUI thread only.

#include "layerview_global.h"
#include "oltrimesh.h"
#include "renderenginewindow.h"

#include <QImage>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <memory>

struct AutoConfigSlicePara;
struct LcdMachine;
struct Object3DData;
class LoadingBar;
class ModelFile;
class QTemporaryDir;
class SlicedFile;
class SlicedFileConverter;
class SlicedVoxelGenerator;

class LAYERVIEW_EXPORT SlicedImage3DViewer : public RenderEngineWindow {
    Q_OBJECT

public:
    // A voxel build stops when its vertices reach this many.
    static constexpr unsigned int kVertexLimit = 18000000;
    // Above this many vertices merging them is worth it.
    static constexpr unsigned int kMergeThreshold = 3000000;

    explicit SlicedImage3DViewer(QWidget *parent = nullptr);
    ~SlicedImage3DViewer() override;

    void AddMeshData(Object3DData &&data);
    bool SaveModelFile(const QString &path);
    // The preview of the opened file; null without a scene.
    QImage GetPrevImage();
    void ClearMeshNodes();
    // The folder the viewer works in, ending with a separator.
    QString workFolder();

signals:
    void machineChanged(const LcdMachine &machine);
    void autoConfigParaChanged(const AutoConfigSlicePara &para);
    void slicedFileOpened(QSharedPointer<SlicedFile> slicedfile, const QString &workdir);

public slots:
    void OpenSlicedFile(const QString &filepath);
    void SetAutoConfigPara(const AutoConfigSlicePara &para);
    void SaveFile();
    void GenerateSlicedImages(const QString &path);
    void SaveSlicedFile(LoadingBar *processBar);
    void GenerateVoxelMesh();
    void VoxelMeshVertsPerfermance(LoadingBar *processBar);
    void VoxelMeshProcessDone(QSharedPointer<OlTriMesh> mesh);
    void WriteCompleted(quint32 tricount);

protected:
    // The two seams to the user, so that tests can answer them.
    virtual void information(const QString &title, const QString &text);
    virtual QString askSaveFileName(const QString &caption, const QString &folder, const QString &filter);

private:
    void layerMeshArrived(Object3DData *data);
    void voxelBuildCompleted();
    void voxelBuildCancelled();
    // Ends the current build, if any: its window closes and its generator is released.
    void finishVoxelBuild();
    bool loadPlugin(const QString &suffix);
    // The suffixes of the machine row that accepts the opened file's suffix (case-sensitive),
    // or of the last row.
    QStringList slicedSuffixes() const;
    QString openedFileName() const;
    // A save that ended without the file: the user must not take the closed window for success.
    void reportUnsaved(const QString &path);

    SlicedFileConverter *mConverter = nullptr;
    SlicedVoxelGenerator *mGenerator = nullptr;
    unsigned int mVertexTotal = 0;
    QString mMeshedFile;
    QSharedPointer<ModelFile> mModelFile;
    // The progress window of the current voxel build; null once it closed. The build runs while
    // mGenerator is set.
    QPointer<LoadingBar> mVoxelBar;
    std::unique_ptr<QTemporaryDir> mWorkDir;
};
