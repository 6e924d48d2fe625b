// The layer pipeline: from every object's contour rings to the engine's layers with their
// parts, wall loops, fill regions, support islands and fill lines.

#include "bbox3d.h"
#include "contouroffset.h"
#include "extrudo.h"
#include "extrudo_p.h"
#include "filllines.h"
#include "kelscene.h"
#include "kelsceneslicer.h"
#include "layerparts.h"
#include "mesh3d.h"
#include "regions.h"

#include <cmath>
#include <vector>

using namespace ClipperLib;

namespace {

constexpr float kUnitsPerMm = 1000000.0f;

// Layers of different objects whose heights give the same key are one layer.
int layerKey(float height)
{
    // Heights of 0.196 and 0.204 mm both round to key 20 and so share a layer.
    return int(std::roundf(height * 100));
}

} // namespace

void Extrudo::onSceneSliced(bool ok)
{
    if (!ok) {
        emit finished(false);
        return;
    }
    buildLayers();
    emit finished(true);
}

// Works in stages that depend on each other: parts per object and plane, merging by height,
// regions over the whole stack of layers, and fill lines last, once the regions and support parts
// are in place.
void Extrudo::buildLayers()
{
    m_layers.clear();
    const KelSettings &s = m_settings;
    const float w = s.lineWidth();
    const KelSceneSlicer &sceneSlicer = *m_sceneSlicer;
    const QMap<const KelMeshObj *, MeshContours> &contours = sceneSlicer.meshContoursMap();

    for (const MeshContours &object : contours) {
        const QVector<Stratifier::LayerContours> &planes = object[2];
        const int n = planes.size();
        // Every plane on its own; the layers are merged in plane order below.
        std::vector<LayerPaths> outlines(static_cast<size_t>(n));
        std::vector<QList<LayerPart>> parts(static_cast<size_t>(n));
        // Each call writes only to slot i of the two presized vectors, so the calls need no
        // particular order among themselves.
        forEachIndex(n, [&](int i) {
            QList<LayerPaths> outline;
            offsetLayerContours({planes.at(i)}, outline, w, s.innerOffset, s.outerOffset);
            outlines[size_t(i)] = outline.first();
            parts[size_t(i)] = modelParts(outline.first().paths, w, s.shellsSize);
        });
        for (int i = 0; i < n; ++i) {
            const LayerPaths &t = outlines[size_t(i)];
            // Creates the layer on first use; a later object with the same key adds its parts to
            // it and overwrites the height with its own.
            SlicedLayer &layer = m_layers[layerKey(t.height)];
            layer.height = t.height;
            qCDebug(lcExtrudo) << "height parts" << layer.layerParts.size();
            for (LayerPart &part : parts[size_t(i)])
                layer.layerParts << new LayerPart(std::move(part));
            qCDebug(lcExtrudo) << "height" << t.height << "contours" << n << "paths" << t.paths.size() << "parts"
                               << layer.layerParts.size();
        }
    }

    // Pointers into the map's values: no layer may be added or removed while they are in use. The
    // map iterates by ascending key, so index i means the same layer, counted from the lowest, in
    // layers, outlines and innermost.
    std::vector<SlicedLayer *> layers;
    layers.reserve(size_t(m_layers.size()));
    QList<LayerPaths> outlines;
    QList<LayerPaths> innermost;
    for (SlicedLayer &layer : m_layers) {
        layers.push_back(&layer);
        innermost << LayerPaths{innermostShellPaths(layer.layerParts), layer.height};
        outlines << LayerPaths{shellPaths(layer.layerParts, 0), layer.height};
    }
    QList<LayerPaths> solid;
    QList<LayerPaths> infill;
    QList<LayerPaths> support;
    computeRegions(outlines, innermost, solid, infill, support, s.coverShellSize, double(s.minValidArea * kUnitsPerMm),
                   s.supportMode, w, s.gapOfSupportMesh, s.supportConnect, s.supportSizeChange);
    qCDebug(lcExtrudo) << "填充、支撑区域计算完毕";

    const int count = int(layers.size());
    // The region lists are read by layer index, so they need one entry per layer. Support parts
    // are added last, which keeps the solid and sparse regions to the model's parts.
    forEachIndex(count, [&](int i) {
        distributeRegion(*layers[size_t(i)], solid.at(i).paths, 0);
        distributeRegion(*layers[size_t(i)], infill.at(i).paths, 1);
        addSupportParts(*layers[size_t(i)], support.at(i).paths);
    });

    // The objects still in the scene are those whose rings were read above.
    KEL::Bbox3D bounds;
    for (const KelMeshObj *object : m_scene->meshObjs()) {
        if (contours.contains(object) && object->mesh)
            bounds += object->mesh->getBound();
    }
    const IntPoint centre(cInt(bounds.xcenter() * kUnitsPerMm), cInt(bounds.ycenter() * kUnitsPerMm));
    // Indexed by kind: solid, sparse, support. Solid lines lie one line width apart, 400,000 units
    // for 0.4 mm, so that neighbours touch; the other two spacings follow from their densities.
    const qint64 spacings[3] = {qint64(w * kUnitsPerMm), fillSpacing(w, s.infillDensity),
                                fillSpacing(w, s.supportDensity)};
    Paths patterns[3];
    for (int kind = 0; kind < 3; ++kind)
        patterns[kind] = fillLines(bounds, spacings[kind]);
    // In the same order of kinds as the spacings, in degrees; each kind has its own running angle,
    // starting at 0.
    const int angleSteps[3] = {45, 90, 90};
    int angles[3] = {0, 0, 0};
    clipFillLines(m_layers, centre, w, patterns, angleSteps, angles);
}
