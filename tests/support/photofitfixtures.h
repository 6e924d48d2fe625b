#pragma once
// Marks as a user would place them on photographs of the shipped test head: the head's
// landmarks at given coefficients, projected the way the photofit layer models a photograph.

#include "facecoefficients.h"
#include "landmarkmodel.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <map>

namespace OrlTest {

enum class FaceView { Front, Right, Left };

// Pixels per millimetre, and where the head's origin lands in the photograph.
struct FacePose {
    double scale;
    double x;
    double y;
};

// The folder of the landmark model and the base path of the head files beside the test program.
QString photofitModelFolder();
QString headModelBase();

// The landmarks of this view's marks, in marking order, in photograph pixels.
QList<QPointF> projectedMarks(const Fg::LandmarkModel &model, const Fg::FaceCoefficients &coefficients, FaceView view,
                              const FacePose &pose);

Fg::FaceCoefficients faceCoefficients(const std::map<int, float> &symmetric, const std::map<int, float> &asymmetric);

} // namespace OrlTest
