/*
 * Computes the mark positions that photofit tests feed in, in photograph pixels, from a landmark
 * model instead of from clicks. A test builds sparse coefficients with faceCoefficients and passes
 * them to projectedMarks with a view and a pose. The points come back in the marking order of that
 * view. The two path helpers resolve against the application folder, so they need a running
 * QCoreApplication.
 */
#include "photofitfixtures.h"
#include "landmarktable.h"

#include <QCoreApplication>

#include <vector>

namespace OrlTest {

QString photofitModelFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/photofit/");
}

QString headModelBase()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/csam/3DPrint/Head/02");
}

QList<QPointF> projectedMarks(const Fg::LandmarkModel &model, const Fg::FaceCoefficients &coefficients, FaceView view,
                              const FacePose &pose)
{
    std::vector<int> ids;
    if (view == FaceView::Front) {
        ids.assign(Fg::frontMarkOrder().begin(), Fg::frontMarkOrder().end());
    } else {
        const auto order = Fg::profileMarkOrder(view == FaceView::Right ? Fg::ProfileSide::Right : Fg::ProfileSide::Left);
        ids.assign(order.begin(), order.end());
    }
    const std::vector<float> landmarks = model.evaluate(coefficients);
    QList<QPointF> marks;
    for (int id : ids) {
        // Landmarks are x, y, z triples in one flat vector, so id 5 starts at index 15.
        const float *p = &landmarks[std::size_t(id) * 3];
        // A front photograph shows x across, a right profile z (the nose points right), a left one -z.
        const double across = view == FaceView::Front ? p[0] : view == FaceView::Right ? p[2] : -p[2];
        // Pixel y grows downwards, hence the minus: scale 2, pose y 100 and height 10 give 80.
        marks.append(QPointF(pose.scale * across + pose.x, -pose.scale * p[1] + pose.y));
    }
    return marks;
}

Fg::FaceCoefficients faceCoefficients(const std::map<int, float> &symmetric, const std::map<int, float> &asymmetric)
{
    Fg::FaceCoefficients c;
    for (const auto &[mode, value] : symmetric)
        c.symmetricShape.data[std::size_t(mode)] = value;
    for (const auto &[mode, value] : asymmetric)
        c.asymmetricShape.data[std::size_t(mode)] = value;
    return c;
}

} // namespace OrlTest
