/*
 * Records what the dialog asks of the embossing tool and turns the last text into countable
 * triangles. initText must come before getTextData can return letters; doEmbosser notes the place
 * but does not move the triangles.
 */
#include "fakeembosser.h"

#include "embosser.h"

namespace FakeEmbosser {
Calls calls;

void reset()
{
    calls = Calls();
}
} // namespace FakeEmbosser

class EmbosserPrivate {
public:
    QString text;
};

Embosser::Embosser(QObject *parent)
    : QObject(parent)
    , d_ptr(new EmbosserPrivate)
{
}

Embosser::~Embosser() = default;

void Embosser::initMesh(const float *xyz, int nFloats, const int *indices, int nIndices)
{
    FakeEmbosser::calls.model.assign(xyz, xyz + nFloats);
    FakeEmbosser::calls.modelIndices.assign(indices, indices + nIndices);
}

void Embosser::initText(const QString &text, const QFont &font, float depth)
{
    Q_D(Embosser);
    FakeEmbosser::calls.texts.append({text, font, depth});
    // Stored before the signal, so a directly connected slot that calls getTextData gets the new
    // letters.
    d->text = text;
    emit dataUpdated();
}

void Embosser::doEmbosser(const QVector3D &point, const QVector3D &surfaceNormal, float angle)
{
    FakeEmbosser::calls.places.append({point, surfaceNormal, angle});
    emit dataUpdated();
}

// One triangle per letter, the n-th standing at x = n.
void Embosser::getTextData(std::vector<float> &xyz, std::vector<int> &indices) const
{
    Q_D(const Embosser);
    xyz.clear();
    indices.clear();
    for (int n = 0; n < d->text.size(); ++n) {
        const float x = float(n);
        xyz.insert(xyz.end(), {x, 0, 0, x + 1, 0, 0, x, 1, 0});
        // Three corners per letter: the letter at n = 2 uses vertices 6, 7 and 8.
        indices.insert(indices.end(), {3 * n, 3 * n + 1, 3 * n + 2});
    }
}
