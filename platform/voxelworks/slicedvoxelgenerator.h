#pragma once
// Turns the layers of a sliced file into a voxel mesh for display. Every lit pixel is a box of
// pixel pitch by pixel pitch by layer height, placed where the slicer took the pixel from; only
// faces between a lit and an unlit neighbour are made, one quad per pixel side so that the
// surface has no T-junctions. The layers are meshed in groups on a worker thread; each group's mesh goes out through
// GenerateLayerMesh on the generator's (GUI) thread, in layer order, then GenerateMeshCompleted.
// After setTerminate nothing more is emitted; deleting the generator stops and joins the worker.

#include "voxelworks_global.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

struct Object3DData;
class Scene;
class SlicedFile;
class SlicedVoxelGeneratorPrivate;

class VOXELWORKS_EXPORT SlicedVoxelGenerator : public QObject {
    Q_OBJECT

public:
    // Layers in one group, and so at most in one emitted mesh.
    static constexpr int kLayersPerGroup = 10;

    // Takes the pixel pitch and the screen from the scene's machine and the layer height from
    // its slice parameters, now.
    SlicedVoxelGenerator(Scene *scene, QSharedPointer<SlicedFile> file, QObject *parent = nullptr);
    ~SlicedVoxelGenerator() override;

    void GenerateMesh();
    void setTerminate();
    QString GetFilePath();

signals:
    // data is valid during the call; the receiver may move its lists out.
    void GenerateLayerMesh(Object3DData *data);
    void GenerateMeshCompleted();
    void setProgress(qint64 done, qint64 total);

private slots:
    void deliver();

private:
    friend class SlicedVoxelGeneratorPrivate;
    SlicedVoxelGeneratorPrivate *d;
};
