/*
 * Pins down the numbers of three cameras: CameraModel, which turns by a quaternion, CameraMachine,
 * which orbits by elevation and azimuth, and CameraMachineFree, which keeps pitch and yaw. Screen
 * sizes, mouse positions and preset calls go in; distance, angles and the view and projection
 * matrices come out and are compared with values worked out by hand. Mouse tests set the previous
 * position before the first move, because rotation is measured from it. Most tests build fresh
 * cameras, and where one camera is used on, the later steps rely on the state left by the earlier
 * ones.
 */
#include "cameramachine.h"
#include "cameramachinefree.h"
#include "cameramodel.h"

#include <QtTest>

#include <cmath>

namespace {

// The tolerance is an absolute length, which also works for expected components of 0, where a
// relative comparison such as qFuzzyCompare breaks down. A NaN component makes the result false.
bool fuzzyVector(const QVector3D &a, const QVector3D &b, float tolerance = 1e-3f)
{
    return (a - b).length() <= tolerance;
}

QString text(const QVector3D &v)
{
    return QString("(%1, %2, %3)").arg(v.x()).arg(v.y()).arg(v.z());
}

// Catches both infinity and NaN, the two outcomes of dividing by a zero width or height.
bool finite(const QMatrix4x4 &m)
{
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m.constData()[i]))
            return false;
    }
    return true;
}

} // namespace

class TestCameras : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void modelDefaults();
    void distanceClamp_data();
    void distanceClamp();
    void projectionForAnyScreen_data();
    void projectionForAnyScreen();
    void panFollowsProjection();
    void arcballDrag();
    void presetRotations();
    void factoryViewFramesBox_data();
    void factoryViewFramesBox();
    void homeViewCapsHeight();
    void machineElevationAndAzimuth();
    void machineIgnoresZeroPrevious();
    void machinePresetViews();
    void freeCamera();
};

void TestCameras::initTestCase()
{
    // The framing diagnostics are for a user who asks for them.
    QLoggingCategory::setFilterRules("default.debug=false");
}

void TestCameras::modelDefaults()
{
    CameraModel camera;
    QCOMPARE(camera.getDistance(), 300.0f);
    QCOMPARE(camera.getRotation(), QQuaternion());
    QMatrix4x4 expected;
    expected.translate(0, 0, -300);
    QCOMPARE(camera.getViewMatrix(), expected);
    QVERIFY(fuzzyVector(camera.getPosition(), QVector3D(0, 0, 300)));
    QCOMPARE(camera.getViewPort(), QSize(0, 0));

    CameraModel sized(640, 480, true);
    QCOMPARE(sized.getDistance(), 900.0f);
    QCOMPARE(sized.getViewPort(), QSize(640, 480));

    CameraMachine machine;
    QCOMPARE(machine.getDistance(), 300.0f);
    QCOMPARE(machine.getElevation(), 41.5f);
    QCOMPARE(machine.getAzimuth(), 0.0f);
    // The orbit eye sits at elevation 41.5 degrees, 300 mm from the origin.
    const QVector3D eye = machine.getPosition();
    QVERIFY2(std::fabs(eye.length() - 300.0f) < 0.01f, qPrintable(text(eye)));
    // Elevation is the angle above the z = 0 plane, so asin(z / distance) gives it back. The
    // length is checked first, because 300 is used here as the radius.
    QVERIFY(std::fabs(std::asin(eye.z() / 300.0f) * 180.0f / float(M_PI) - 41.5f) < 0.01f);
}

void TestCameras::distanceClamp_data()
{
    QTest::addColumn<bool>("ortho");
    QTest::addColumn<float>("distance");
    QTest::addColumn<float>("stored");
    // In perspective the distance is held within 5 to 900; in orthographic mode it is stored as
    // given.
    QTest::newRow("zoomed in past the limit") << false << 1.0f << 5.0f;
    QTest::newRow("zoomed out past the limit") << false << 1000.0f << 900.0f;
    QTest::newRow("inside the range") << false << 420.0f << 420.0f;
    QTest::newRow("orthographic, far") << true << 1000.0f << 1000.0f;
    QTest::newRow("orthographic, near") << true << 1.0f << 1.0f;
}

void TestCameras::distanceClamp()
{
    QFETCH(bool, ortho);
    QFETCH(float, distance);
    QFETCH(float, stored);
    CameraModel model;
    CameraMachine machine;
    for (CameraInterface *camera : {static_cast<CameraInterface *>(&model), static_cast<CameraInterface *>(&machine)}) {
        // The projection has to be set before the distance, since the limits apply at the moment
        // of setDistance: 1000 given in perspective would already be stored as 900.
        if (ortho)
            camera->setOrtho(-100, 100, -100, 100, 1, 5500);
        camera->setDistance(distance);
        QCOMPARE(camera->getDistance(), stored);
    }
}

void TestCameras::projectionForAnyScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<QSize>("viewport");
    QTest::newRow("plain") << 800 << 600 << 1.0f << QSize(800, 600);
    QTest::newRow("high dpi") << 800 << 600 << 2.0f << QSize(1600, 1200);
    // The viewport is in whole device pixels: 801 * 1.25 = 1001.25 becomes 1001, and 601 * 1.25 =
    // 751.25 becomes 751.
    QTest::newRow("fractional ratio") << 801 << 601 << 1.25f << QSize(1001, 751);
    // Width over height has no finite value here, yet the matrices must not contain infinity or
    // NaN.
    QTest::newRow("no height") << 800 << 0 << 1.0f << QSize(800, 0);
    QTest::newRow("empty") << 0 << 0 << 1.0f << QSize(0, 0);
}

void TestCameras::projectionForAnyScreen()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, ratio);
    QFETCH(QSize, viewport);
    CameraModel camera;
    camera.setScreenSize(width, height, ratio);
    camera.setPerspective(30, 1, 5500);
    QCOMPARE(camera.getViewPort(), viewport);
    const QMatrix4x4 proj = camera.getProjMatrix();
    QVERIFY2(finite(proj) && finite(camera.getViewProjMatrix()), "the projection must stay finite");
    if (width > 0 && height > 0) {
        // The window size stays in unscaled pixels while the viewport carries the ratio. The 30
        // degrees are the full vertical angle, so proj(1, 1) is 1 / tan(15 degrees), about 3.73,
        // and proj(0, 0) is that divided by the aspect.
        QCOMPARE(camera.getWindowSize(), QSize(width, height));
        QVERIFY(qFuzzyCompare(proj(1, 1) / proj(0, 0), float(width) / float(height)));
        QVERIFY(qFuzzyCompare(proj(1, 1), 1.0f / std::tan(15.0f * float(M_PI) / 180.0f)));
    }
    QCOMPARE(camera.getViewProjMatrix(), proj * camera.getViewMatrix());
}

void TestCameras::panFollowsProjection()
{
    CameraModel camera;
    camera.setScreenSize(800, 600, 1.0f);
    camera.setPerspective(30, 1, 5500);
    const QMatrix4x4 proj = camera.getProjMatrix();
    camera.setMousePanDeltaPos(10, -4);
    const QVector3D eye = camera.getPosition();
    // The eye moves against the drag, so the model appears to follow the mouse. With 800 x 600,
    // proj(0, 0) is about 2.80 and proj(1, 1) about 3.73, which puts the eye near (-3.57, 1.07,
    // 300).
    QVERIFY2(fuzzyVector(eye, QVector3D(-10.0f / proj(0, 0), 4.0f / proj(1, 1), 300.0f)), qPrintable(text(eye)));
}

void TestCameras::arcballDrag()
{
    CameraModel camera;
    camera.setScreenSize(400, 400, 1.0f);
    camera.setMousePrevPos(200, 200);
    camera.setMouseMovPos(200, 200);
    QCOMPARE(camera.getRotation(), QQuaternion());

    // Far outside the circle the point still lies on the unit sphere's extension.
    camera.setMousePrevPos(200, 200);
    camera.setMouseMovPos(3000, 200);
    const QQuaternion far = camera.getRotation();
    QVERIFY(qFuzzyCompare(far.length(), 1.0f));
    QVERIFY(far.vector().y() > 0.0f);
    // Measured from the press, not from the last move.
    camera.setMouseMovPos(200, 200);
    // Back at the press point the rotation is gone, which also gives the loop below its start at
    // angle 0.
    QVERIFY(qFuzzyCompare(camera.getRotation(), QQuaternion()));

    // A drag across the whole window turns the model smoothly, monotonically.
    float last = 0.0f;
    for (int x = 210; x <= 400; x += 10) {
        camera.setMouseMovPos(x, 200);
        // The angle of a unit quaternion is 2 * acos(w). fabs is there because q and -q are the
        // same rotation, and min keeps a scalar rounded to just above 1 from making acos return
        // NaN.
        const float angle = 2.0f * std::acos(std::min(1.0f, std::fabs(camera.getRotation().scalar())));
        QVERIFY2(angle > last, qPrintable(QString("angle %1 after %2 at x = %3").arg(angle).arg(last).arg(x)));
        last = angle;
    }
}

void TestCameras::presetRotations()
{
    CameraModel camera;
    camera.leftRotate(true);
    QVERIFY(qFuzzyCompare(camera.getRotation(), QQuaternion::fromAxisAndAngle(0, 1, 0, -90)));
    // Works on the rotation left by leftRotate: the quarter turn to the right undoes the one to
    // the left.
    camera.rightRotate(true);
    QVERIFY(qFuzzyCompare(camera.getRotation(), QQuaternion()));
    camera.upRotate(false);
    QVERIFY(qFuzzyCompare(camera.getRotation(), QQuaternion::fromAxisAndAngle(1, 0, 0, -90)));
    camera.centerView(250, false);
    // centerView starts from a fresh orientation, so the turn about x from upRotate is not part of
    // the result. Its first argument becomes the distance.
    QVERIFY(qFuzzyCompare(camera.getRotation(), QQuaternion::fromAxisAndAngle(0, 0, 1, -90)));
    QCOMPARE(camera.getDistance(), 250.0f);
}

void TestCameras::factoryViewFramesBox_data()
{
    QTest::addColumn<QVector3D>("min");
    QTest::addColumn<QVector3D>("max");
    QTest::addColumn<QVector3D>("center");
    QTest::addColumn<float>("radius");
    // The box measures 40 on each side, so half its diagonal is sqrt(3 * 20 * 20) = sqrt(1200),
    // about 34.6. For the box without extent it is sqrt(20 * 20 + 20 * 20 + 10 * 10) = 30.
    QTest::newRow("model on the plate") << QVector3D(-30, -10, 0) << QVector3D(10, 30, 40) << QVector3D(-10, 10, 20)
                                        << std::sqrt(1200.0f);
    // A box without extent is framed as 40 x 40 x 20 around the origin.
    QTest::newRow("degenerate box") << QVector3D(5, 5, 5) << QVector3D(5, 5, 5) << QVector3D(0, 0, 10) << 30.0f;
}

void TestCameras::factoryViewFramesBox()
{
    QFETCH(QVector3D, min);
    QFETCH(QVector3D, max);
    QFETCH(QVector3D, center);
    QFETCH(float, radius);
    CameraModel model;
    for (bool xLonger : {true, false}) {
        model.centerFactoryView(min, max, xLonger);
        // The centre lies on the view axis, three half-diagonals in front of the eye.
        const QVector3D eyeSpace = model.getViewMatrix().map(center);
        QVERIFY2(fuzzyVector(eyeSpace, QVector3D(0, 0, -3.0f * radius)), qPrintable(text(eyeSpace)));
    }
    // The orbit camera keeps looking at the plate origin; the box sets its pan and distance.
    CameraMachine machine;
    machine.centerFactoryView(min, max, true);
    QCOMPARE(machine.getElevation(), 42.5f);
    // The height of the centre is added to three half-diagonals: 20 + 103.9 = 123.9 for the first
    // box, 10 + 90 = 100 for the degenerate one.
    QVERIFY(qFuzzyCompare(machine.getDistance(), center.z() + 3.0f * radius));
    QVERIFY(finite(machine.getViewMatrix()));
    // Set again because the loop ended with xLonger false. In eye space forward is -z, so world +y
    // has to map to (0, 0, -1).
    model.centerFactoryView(min, max, true);
    // Front view: looking along +y.
    QVERIFY(fuzzyVector(model.getViewMatrix().mapVector(QVector3D(0, 1, 0)), QVector3D(0, 0, -1)));
}

void TestCameras::homeViewCapsHeight()
{
    CameraModel tall;
    tall.centerHomeView(QVector3D(-10, -10, 0), QVector3D(10, 10, 100), 0);
    CameraModel capped;
    capped.centerHomeView(QVector3D(-10, -10, 0), QVector3D(10, 10, 30), 0);
    // Heights 100 and 30 give the same view, so the box is framed as if it were 30 high:
    // half-diagonal sqrt(10 * 10 + 10 * 10 + 15 * 15) = sqrt(425), centre at z = 15.
    QCOMPARE(tall.getViewMatrix(), capped.getViewMatrix());
    QVERIFY(qFuzzyCompare(tall.getDistance(), 3.0f * std::sqrt(425.0f)));
    // Tilted 42.5 degrees to look down on the plate.
    QVERIFY(tall.getPosition().z() > 15.0f);

    CameraMachine machine;
    machine.centerHomeView(QVector3D(-10, -10, 0), QVector3D(10, 10, 100), 0);
    CameraMachine machineCapped;
    machineCapped.centerHomeView(QVector3D(-10, -10, 0), QVector3D(10, 10, 30), 0);
    QCOMPARE(machine.getViewMatrix(), machineCapped.getViewMatrix());
}

void TestCameras::machineElevationAndAzimuth()
{
    CameraMachine camera;
    camera.setMousePrevPos(10, 10);
    camera.setMouseMovPos(10, 1000);
    // Dragging down raises the elevation and dragging up lowers it, and it stops 1 degree short of
    // the vertical both ways.
    QCOMPARE(camera.getElevation(), 89.0f);
    camera.setMouseMovPos(10, -5000);
    QCOMPARE(camera.getElevation(), -89.0f);

    CameraMachine turn;
    turn.setMousePrevPos(10, 10);
    turn.setMouseMovPos(750, 10);
    // Half a degree per pixel: 740 pixels make 370 degrees, which wraps to 10. The next move
    // counts from 750, not from the press, so 40 pixels back take off 20 degrees, and -10 wraps to
    // 350.
    QCOMPARE(turn.getAzimuth(), 10.0f);
    turn.setMouseMovPos(710, 10);
    QCOMPARE(turn.getAzimuth(), 350.0f);
    QVERIFY(finite(turn.getViewMatrix()));
}

void TestCameras::machineIgnoresZeroPrevious()
{
    CameraMachine machine;
    // A previous position of (0, 0) means there is none yet. The first move is only remembered, so
    // the view does not jump, and the next one turns by its 10 pixels alone.
    machine.setMousePrevPos(0, 0);
    machine.setMouseMovPos(100, 100);
    QCOMPARE(machine.getAzimuth(), 0.0f);
    QCOMPARE(machine.getElevation(), 41.5f);
    machine.setMouseMovPos(110, 100);
    QCOMPARE(machine.getAzimuth(), 5.0f);

    CameraMachineFree free;
    free.setMousePrevPos(0, 0);
    free.setMouseMovPos(100, 100);
    QCOMPARE(free.getPitch(), 0.0f);
    QCOMPARE(free.getYaw(), 0.0f);
    free.setMouseMovPos(110, 90);
    // The free camera turns 0.6 degrees per pixel, against 0.5 for the orbit camera, and moving
    // the mouse up raises the pitch.
    QCOMPARE(free.getYaw(), 6.0f);
    QCOMPARE(free.getPitch(), 6.0f);
}

void TestCameras::machinePresetViews()
{
    // The view is a member pointer, so the loop can run a different preset for each row; the
    // distance to compare stands in eye.z().
    struct Expect {
        void (CameraMachine::*view)(bool);
        bool xLonger;
        float elevation;
        float azimuth;
        QVector3D eye; // pan x, pan y, distance
    };
    // Presets store the azimuth as it is: -90 stays negative, while a drag below zero is wrapped.
    const Expect rows[] = {
        {&CameraMachine::upRotate, true, 89, 90, {0, 10, 350}},
        {&CameraMachine::downRotate, false, -89, 0, {0, 10, 350}},
        {&CameraMachine::leftRotate, true, 0, 180, {0, 20, 350}},
        {&CameraMachine::rightRotate, false, 0, -90, {0, 20, 350}},
    };
    for (const Expect &row : rows) {
        CameraMachine camera;
        (camera.*row.view)(row.xLonger);
        QCOMPARE(camera.getElevation(), row.elevation);
        QCOMPARE(camera.getAzimuth(), row.azimuth);
        QCOMPARE(camera.getDistance(), row.eye.z());
        QVERIFY(finite(camera.getViewMatrix()));
    }
    CameraMachine center;
    center.centerView(400, true);
    QCOMPARE(center.getElevation(), 42.5f);
    QCOMPARE(center.getAzimuth(), 90.0f);
    QCOMPARE(center.getDistance(), 400.0f);
}

void TestCameras::freeCamera()
{
    CameraMachineFree camera;
    camera.upRotate(true);
    QCOMPARE(camera.getPitch(), -30.0f);
    camera.leftRotate(true);
    QCOMPARE(camera.getYaw(), -30.0f);
    QMatrix4x4 rotation = camera.getRotMatrix(0, 0);
    QVERIFY(!rotation.isIdentity());
    // Clears the earlier turns, but the 0 is not taken as the distance: the view matrix still
    // stands 300 back, whereas CameraModel stores the value it is given.
    camera.centerView(0, false);
    QCOMPARE(camera.getPitch(), 0.0f);
    QVERIFY(camera.getRotMatrix(0, 0).isIdentity());
    QMatrix4x4 expected;
    expected.translate(0, 0, -300);
    QCOMPARE(camera.getViewMatrix(), expected);
    QVERIFY(qFuzzyCompare(camera.getRotQuater(90), QQuaternion::fromAxisAndAngle(1, 0, 0, 90)));
}

// Camera arithmetic needs no window, so a core application is enough to run these tests.
QTEST_GUILESS_MAIN(TestCameras)
#include "tst_cameras.moc"
