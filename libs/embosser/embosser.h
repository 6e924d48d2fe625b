#pragma once
// Text embossing: lays the letters of a text onto a model's surface.
//
// Terms: a glyph mesh is one closed solid per outer outline of the text's letters, built in
// text space: the text runs along +X with its box centred on the origin, its height along +Y
// and the extrusion along Z from -depth/2 to +depth/2. A glyph's box centre x is its offset
// along the text, its centre y its height above the middle of the line. The section is the
// model cut by a plane through the picked point; its rings are runs of facet links (entry and
// exit cut of one facet, called pairs here). Each glyph is carried along the ring nearest to
// the anchor point by its offset, its X axis along the pair under it, its Z axis along that
// facet's normal, so that half of its extrusion lies below the surface.
//
// Mesh lists: two parallel std::list containers, one entry per glyph, the first holding its
// vertices (x, y, z floats in turn), the second its triangles (three vertex indices from 0).
//
// Everything runs synchronously on the calling (GUI) thread.

#include "embosser_global.h"

#include "mesh3d.h"
#include "sectioner.h"

#include <QFont>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QVector3D>

#include <list>
#include <vector>

class EmbosserPrivate;

class EMBOSSER_EXPORT Embosser : public QObject {
    Q_OBJECT
public:
    explicit Embosser(QObject *parent = nullptr);
    ~Embosser() override;

    // The model as flat arrays, copied: x, y, z per vertex, three indices per triangle.
    void initMesh(const float *xyz, int nFloats, const int *indices, int nIndices);
    // The caller's mesh, which must stay alive and unchanged while it is used here.
    void initMesh(KEL::Mesh3D *mesh);

    // Replaces the glyphs by the filled letters of text, extruded by depth, in the font's own
    // units; the placed glyphs start as copies in text space. An empty text leaves no glyphs.
    // Emits dataUpdated().
    void initText(const QString &text, const QFont &font, float depth);
    // The same with the letters scaled in x and y so that one line of the font is height tall.
    // A font whose line height is not positive leaves them unscaled.
    void initText(const QString &text, const QFont &font, float height, float depth);

    // Sections the model with the plane through point that contains surfaceNormal, turned
    // about it by angle degrees, and lays the glyphs along the section from point.
    void doEmbosser(const QVector3D &point, const QVector3D &surfaceNormal, float angle);
    // Lays fresh copies of the glyphs along the section by the plane, starting at the section
    // point nearest to anchor, and emits dataUpdated(). Glyphs beyond the ends of the section
    // are left out; without a model or a section the copies stay in text space.
    void doEmbosser(const QVector3D &planePoint, const QVector3D &planeNormal, const QVector3D &anchor);

    // The normal of the cut plane: (0, 1, 0) carried from +Z to the surface normal, then turned
    // about the surface normal by angle degrees. The plane contains the surface normal.
    static void calcPlaneNor(QVector3D &out, const QVector3D &surfaceNormal, float angle);

    // Empties the glyph and placed lists, without a signal.
    void clearText();

    // All placed glyphs as one mesh, each glyph's indices moved past the vertices before it.
    void getTextData(std::vector<float> &xyz, std::vector<int> &indices) const;
    // The same over the glyphs in text space.
    void getNorTextData(std::vector<float> &xyz, std::vector<int> &indices) const;

    const std::list<std::vector<float>> &getTextVertices() const;
    const std::list<std::vector<int>> &getTextIndices() const;
    const std::list<std::vector<float>> &getNorTextVertices() const;
    const std::list<std::vector<int>> &getNorTextIndices() const;

    bool hasInitMesh() const;
    bool hasInitText() const;

signals:
    void dataUpdated();

protected:
    // Moves each glyph of the lists onto the ring of rings nearest to anchor (see the header's
    // terms) and takes out the glyphs whose offset reaches past the ring's ends. A closed ring
    // is walked round its start, an open one ends there. With no usable ring nothing moves.
    static void doEmbosser(std::list<std::vector<float>> &vertices, std::list<std::vector<int>> &indices,
                           const KEL::Mesh3D *mesh, const SectionerSpace::RingList *rings, const QVector3D &anchor);

private:
    void setGlyphs(const QString &text, const QFont &font, float depth, float scale);

    QScopedPointer<EmbosserPrivate> d_ptr;
    Q_DECLARE_PRIVATE(Embosser)
};
