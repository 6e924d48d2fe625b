#pragma once
// A source of layer images for a layer view. Each layer change fetches the layer (and, in
// island mode, the layer below) on the GUI thread; plain images are emitted at once, island
// pairs go to the worker and come back, coloured, through a queued signal. A layer that cannot
// be fetched emits nothing, so the view keeps what it shows.

#include <QImage>
#include <QObject>

#include <functional>

class CheckLandThread;

class CheckImageLand : public QObject {
    Q_OBJECT

public:
    CheckImageLand();
    // Blocks until a colouring in progress has ended.
    ~CheckImageLand() override;

    void SetIslandMode(bool on);

public slots:
    // Fetches layer into the current image and, in island mode above layer 0, layer - 1 into
    // the below image. The base fetches nothing.
    virtual bool GetLayerImage(int layer);
    void ValueChanged(int layer);

signals:
    // Always delivered on the GUI thread.
    void CheckImageChanged(QImage image);

protected:
    using LayerFetch = std::function<bool(QImage *image, int layer)>;

    bool islandMode() const { return mIslandMode; }
    // The fetch shared by the sources, for a layer other than 0 in island mode or any layer
    // outside it. Layers outside 0 .. count - 1 fail; so does a pair whose lower layer cannot
    // be fetched, rather than be coloured against a stale image.
    bool fetchLayers(int layer, int count, const LayerFetch &fetch);

    QImage mCurrentImage;
    QImage mBelowImage;

private:
    bool mIslandMode = false;
    // False from a plain image on until the next island request.
    bool mColouringWanted = false;
    CheckLandThread *mWorker;
};
