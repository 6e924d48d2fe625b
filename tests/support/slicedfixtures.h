#pragma once
// Small sliced files for the tests of the viewers and converters: layer pictures made in code,
// written into a container by its own plugin the way the slicer writes one.

#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>

namespace OrlTest {

struct SlicedFixture {
    int width = 32;
    int height = 24;
    float pitchUm = 50;  // pixel pitch, micrometres
    float layerHeight = 0.05f;
    float normalExpTime = 6;
    int bottLayers = 1;
    // One picture per layer, width x height, lit where not black.
    QVector<QImage> layers;

    // Adds count layers lit inside rect.
    void addLayers(int count, const QRect &rect);
    // Writes the container; false when no plugin serves the suffix or the plugin failed.
    bool write(const QString &path) const;
};

// Lit pixels of a layer picture.
int litPixels(const QImage &layer);

} // namespace OrlTest
