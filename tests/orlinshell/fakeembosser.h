#pragma once
// A stand-in for the embossing tool, linked into the dialog tests in place of the library: it
// lays one triangle per letter and records every call.

#include <QFont>
#include <QList>
#include <QString>
#include <QVector3D>

#include <vector>

namespace FakeEmbosser {

struct TextCall {
    QString text;
    QFont font;
    float height = 0;
};
struct PlaceCall {
    QVector3D point;
    QVector3D normal;
    float angle = 0;
};
struct Calls {
    std::vector<float> model;
    std::vector<int> modelIndices;
    QList<TextCall> texts;
    QList<PlaceCall> places;
};

extern Calls calls;
void reset();

} // namespace FakeEmbosser
