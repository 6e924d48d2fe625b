/*
 * Builds a mesh for each glyph of a text and places the glyphs where a plane cuts a source mesh.
 * setGlyphs() keeps the unplaced glyphs and copies them to the placed lists; doEmbosser() renews
 * that copy and works on it with the rings of the cut. The mesh and the text therefore have to be
 * set before doEmbosser(). dataUpdated() follows both building and placing.
 */
#include "embosser.h"
#include "embosser_p.h"
#include "embosserlog_p.h"

#include "primitives.h"
#include "textmesh.h"

#include <QFontMetrics>
#include <QQuaternion>

Q_LOGGING_CATEGORY(lcEmbosser, "orl.embosser", QtInfoMsg)

namespace {

void mergeLists(std::vector<float> &xyz, std::vector<int> &indices, const std::list<std::vector<float>> &vertexLists,
                const std::list<std::vector<int>> &indexLists)
{
    // The merge only reads the lists; it takes them by reference to match the builders' form.
    ShapeSmith::mergePolyhedronData(xyz, indices, const_cast<std::list<std::vector<float>> &>(vertexLists),
                                    const_cast<std::list<std::vector<int>> &>(indexLists));
}

} // namespace

Embosser::Embosser(QObject *parent) : QObject(parent), d_ptr(new EmbosserPrivate)
{
}

Embosser::~Embosser() = default;

void Embosser::initMesh(const float *xyz, int nFloats, const int *indices, int nIndices)
{
    Q_D(Embosser);
    d->sectioner.init(xyz, nFloats, indices, nIndices);
}

void Embosser::initMesh(KEL::Mesh3D *mesh)
{
    Q_D(Embosser);
    d->sectioner.init(mesh);
}

// The third argument is the depth here; in the overload below it is the height, and the depth
// comes last.
void Embosser::initText(const QString &text, const QFont &font, float depth)
{
    setGlyphs(text, font, depth, 1.0f);
}

void Embosser::initText(const QString &text, const QFont &font, float height, float depth)
{
    // The integer line height, as the page's letter height is meant for one line of the font.
    const int fontHeight = QFontMetrics(font).height();
    if (fontHeight <= 0)
        qCDebug(lcEmbosser) << "font line height" << fontHeight << "- glyphs left unscaled";
    // A height of 10 with a line height of 20 gives 0.5. The guard avoids dividing by zero.
    setGlyphs(text, font, depth, fontHeight > 0 ? height / float(fontHeight) : 1.0f);
}

void Embosser::setGlyphs(const QString &text, const QFont &font, float depth, float scale)
{
    Q_D(Embosser);
    d->glyphVertices.clear();
    d->glyphIndices.clear();
    ShapeSmith::createTextPolyhedronData2(d->glyphVertices, d->glyphIndices, text, font, depth, false, 0.5f);

    // An outline whose triangulation failed leaves an empty pair behind: no glyph to place.
    auto indices = d->glyphIndices.begin();
    // Both lists are walked in step and erased together, or vertices would be paired with another
    // glyph's indices. erase() already returns the next element, hence the continue.
    for (auto vertices = d->glyphVertices.begin(); vertices != d->glyphVertices.end();) {
        if (vertices->empty() || indices->empty()) {
            vertices = d->glyphVertices.erase(vertices);
            indices = d->glyphIndices.erase(indices);
            continue;
        }
        // Only the first two coordinates of each vertex are scaled, so the depth stays as
        // requested.
        if (scale != 1.0f) {
            for (std::size_t i = 0; i + 2 < vertices->size(); i += 3) {
                (*vertices)[i] *= scale;
                (*vertices)[i + 1] *= scale;
            }
        }
        ++vertices;
        ++indices;
    }

    // Until doEmbosser() runs, the placed getters return the unplaced text.
    d->placedVertices = d->glyphVertices;
    d->placedIndices = d->glyphIndices;
    emit dataUpdated();
}

void Embosser::doEmbosser(const QVector3D &point, const QVector3D &surfaceNormal, float angle)
{
    QVector3D planeNormal;
    calcPlaneNor(planeNormal, surfaceNormal, angle);
    // The surface point serves both as a point of the plane and as the anchor.
    doEmbosser(point, planeNormal, point);
}

void Embosser::doEmbosser(const QVector3D &planePoint, const QVector3D &planeNormal, const QVector3D &anchor)
{
    Q_D(Embosser);
    // The rings point into the cuts, so both live until the glyphs are placed.
    QVector<SectionerSpace::SegIsc> cuts;
    SectionerSpace::RingList rings;
    d->sectioner.getRingsAtPlane(planePoint, planeNormal, cuts, &rings, kSectionTolerance);
    // Starting again from the unplaced glyphs makes a new placement replace the previous one
    // instead of adding to it.
    d->placedVertices = d->glyphVertices;
    d->placedIndices = d->glyphIndices;
    doEmbosser(d->placedVertices, d->placedIndices, d->sectioner.getSrcMesh(), &rings, anchor);
    emit dataUpdated();
}

void Embosser::calcPlaneNor(QVector3D &out, const QVector3D &surfaceNormal, float angle)
{
    const QQuaternion toSurface = QQuaternion::rotationTo(QVector3D(0, 0, 1), surfaceNormal.normalized());
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(surfaceNormal, angle);
    // Tilts the y axis with the surface first, then turns it about the normal by angle in degrees.
    // The result is perpendicular to the normal, so the plane cuts straight into the surface. For
    // a normal of (0, 0, 1), angle 0 gives (0, 1, 0) and 90 gives (-1, 0, 0).
    out = turn.rotatedVector(toSurface.rotatedVector(QVector3D(0, 1, 0)));
}

// The source mesh stays loaded, so new text can be placed on it. No dataUpdated() is sent, so
// listeners are not told.
void Embosser::clearText()
{
    Q_D(Embosser);
    d->glyphVertices.clear();
    d->glyphIndices.clear();
    d->placedVertices.clear();
    d->placedIndices.clear();
}

void Embosser::getTextData(std::vector<float> &xyz, std::vector<int> &indices) const
{
    Q_D(const Embosser);
    mergeLists(xyz, indices, d->placedVertices, d->placedIndices);
}

void Embosser::getNorTextData(std::vector<float> &xyz, std::vector<int> &indices) const
{
    Q_D(const Embosser);
    mergeLists(xyz, indices, d->glyphVertices, d->glyphIndices);
}

// This and the three getters below return references to live lists, whose contents change with the
// next setGlyphs(), doEmbosser() or clearText(). Copy them to keep a result.
const std::list<std::vector<float>> &Embosser::getTextVertices() const
{
    Q_D(const Embosser);
    return d->placedVertices;
}

const std::list<std::vector<int>> &Embosser::getTextIndices() const
{
    Q_D(const Embosser);
    return d->placedIndices;
}

const std::list<std::vector<float>> &Embosser::getNorTextVertices() const
{
    Q_D(const Embosser);
    return d->glyphVertices;
}

const std::list<std::vector<int>> &Embosser::getNorTextIndices() const
{
    Q_D(const Embosser);
    return d->glyphIndices;
}

bool Embosser::hasInitMesh() const
{
    Q_D(const Embosser);
    return d->sectioner.getSrcMesh() != nullptr;
}

bool Embosser::hasInitText() const
{
    Q_D(const Embosser);
    // Empty glyphs were dropped in setGlyphs(), so a text whose every outline failed counts as no
    // text.
    return !d->glyphVertices.empty();
}
