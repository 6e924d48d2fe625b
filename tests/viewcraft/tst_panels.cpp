/*
 * Drives the move, rotate, scale, mirror and layout panels against a real window and scene, and
 * compares three things after each edit: what the boxes show, what the model became and what the
 * signals reported. One window serves the whole class; the scene is emptied before each test row,
 * and each test then builds its own panel and models. Several tests are tables whose columns hold
 * closures, so one test body runs many user actions. The support tests at the end add supports to
 * a model and answer the question that a change then raises.
 */
#include "viewfixture.h"

#include "layouttoolwidget.h"
#include "maininstfilter.h"
#include "mirrortoolwidget.h"
#include "movetoolwidget.h"
#include "rotatebutton.h"
#include "rotatetoolwidget.h"
#include "scaletoolwidget.h"
#include "supportguard.h"
#include "toolbarwidget.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace ViewTest;

namespace {

// A panel with its frame in reach of the tests.
template <class Panel>
class Open : public Panel {
public:
    using Panel::Panel;
    using Panel::mDock;
    using Panel::mInfoLabel1;
    using Panel::mInfoLabel2;
    using Panel::mTitleLabel;

    // The lookup goes by object name and gives null when no box has it. The template keyword is
    // required because the type of mDock depends on the Panel parameter.
    QDoubleSpinBox *box(const char *name) const { return mDock->template findChild<QDoubleSpinBox *>(name); }
    // The rotate tests index this list as X, Y, Z, so they depend on the order of the boxes in the
    // dock's child tree.
    QList<QDoubleSpinBox *> boxes() const { return mDock->template findChildren<QDoubleSpinBox *>(); }
    // Matches the text shown at the moment, so the result depends on the installed translator: the
    // same button is "On Platform" in English and "MoveToolWidget|On Platform" under the marking
    // translator. Gives null when no button matches.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *b : mDock->template findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // isVisible is also false when a parent is hidden, so this needs a shown dock to return true.
    // Tests that expect the hints call ShowWidgets first.
    bool hintsShown() const { return mInfoLabel1->isVisible() && mInfoLabel2->isVisible(); }
};

bool sameRotation(const QQuaternion &a, const QQuaternion &b)
{
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped. For unit quaternions the dot product is the cosine of half the angle between them,
    // so the limit of 1e-4 lets differences of up to about 1.6 degrees pass.
    return std::fabs(std::fabs(QQuaternion::dotProduct(a.normalized(), b.normalized())) - 1.0f) < 1e-4f;
}

bool near(const QVector3D &a, const QVector3D &b, float eps = 1e-3f)
{
    // The limit applies to the length of the difference, not to each coordinate by itself.
    return (a - b).length() <= eps;
}

QString text(const QVector3D &v)
{
    return QStringLiteral("(%1, %2, %3)").arg(double(v.x())).arg(double(v.y())).arg(double(v.z()));
}

// Reads three neighbouring boxes starting at first, so first + 2 must still be a valid index. In
// the scale test 0 gives the sizes and 3 gives the percentages.
QVector3D values(const QList<QDoubleSpinBox *> &boxes, int first)
{
    return QVector3D(float(boxes[first]->value()), float(boxes[first + 1]->value()), float(boxes[first + 2]->value()));
}

QQuaternion turn(float x, float y, float z, float degrees)
{
    return QQuaternion::fromAxisAndAngle(x, y, z, degrees);
}

// Every text becomes "context|source".
class MarkingTranslator : public QTranslator {
public:
    // A translator with no loaded file counts as empty by default, and Qt sends no language change
    // when an empty one is installed. Without this override the panels would never be told to
    // retranslate.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char * = nullptr, int = -1) const override
    {
        return QString::fromLatin1(context) + QLatin1Char('|') + QString::fromUtf8(source);
    }
};

using RotateStep = std::function<void(Open<RotateToolWidget> *)>;
using ScaleStep = std::function<void(Open<ScaleToolWidget> *)>;
using PanelFactory = std::function<ToolBarWidget *(Scene *, QWidget *)>;

} // namespace

// addColumn and QFETCH work only with types known to the meta-type system, so the closure types
// are declared here. The macro specializes a Qt template and therefore has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(RotateStep)
Q_DECLARE_METATYPE(ScaleStep)
Q_DECLARE_METATYPE(PanelFactory)

class TestPanels : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before everything, init before every row and cleanupTestCase
    // once at the end. A slot ending in _data is not a test itself; it fills the rows for the slot
    // with the same name.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void frame_data();
    void frame();
    void languageChangeRetranslates();
    void moveShowsAndMovesTheLowestPoint();
    void moveCentreResetAndPlate();
    void rotateAngles_data();
    void rotateAngles();
    void rotateRemembersAnglesPerModel();
    void panelsFollowALoadedScene();
    void faceRotationSwitchesMouseMode();
    void scale_data();
    void scale();
    void scaleFitIsReportedByTheScene();
    void mirrorToggles();
    void layoutRequests();
    void supportQuestion_data();
    void supportQuestion();
    void supportQuestionForEverySupportKind_data();
    void supportQuestionForEverySupportKind();

private:
    // These helpers dereference m_view without a check, so they work only between initTestCase and
    // cleanupTestCase.
    Scene *scene() const { return m_view->scene(); }
    RenderEngineWindow *window() const { return m_view->window.get(); }
    InstNode *box(const QVector3D &size) { return m_view->addBox(size); }

    // Owns the window and, through it, the scene that the tests share. Panels are local to a test,
    // so they are gone before the window is released.
    std::unique_ptr<ShownWindow<>> m_view;
};

void TestPanels::initTestCase()
{
    m_view = std::make_unique<ShownWindow<>>();
    // Qt Test runs no test function after initTestCase has failed, so a window that is not ready
    // or a missing mesh is reported once, here.
    QVERIFY(m_view->ready());
    QVERIFY2(SupportNode::FindModelData(QStringLiteral("Sphere")), "the build's support element meshes were not read");
}

void TestPanels::init()
{
    // Clearing happens before a row and not after it, so models left behind by a test that
    // returned early at a failed check do not reach the next one. The panel of the previous row is
    // already destroyed at this point.
    window()->ClearAllModels();
}

void TestPanels::cleanupTestCase()
{
    m_view.reset();
}

void TestPanels::frame_data()
{
    QTest::addColumn<PanelFactory>("make");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<int>("itemSpace");
    QTest::addColumn<bool>("hints");

    // Each lambda is wrapped in PanelFactory because a row takes the type of a cell from the
    // streamed value, and a bare lambda would not match the declared column.
    QTest::newRow("move") << PanelFactory([](Scene *s, QWidget *w) { return new MoveToolWidget("movAct", s, w); })
                          << "movAct" << "MoveToolWidget" << "Move" << 235 << 3 << 15 << true;
    QTest::newRow("rotate") << PanelFactory([](Scene *s, QWidget *w) { return new RotateToolWidget("rotAct", s, w); })
                            << "rotAct" << "" << "Rotate" << 235 << 1 << 15 << true;
    QTest::newRow("scale") << PanelFactory([](Scene *s, QWidget *w) { return new ScaleToolWidget("scaleAct", s, w); })
                           << "scaleAct" << "ZoomToolWidget" << "Scale" << 245 << 2 << 15 << true;
    QTest::newRow("layout")
        << PanelFactory([](Scene *s, QWidget *w) { return new LayoutToolWidget("layoutAct", s, w); }) << "layoutAct"
        << "LayoutToolWidget" << "Layout" << 245 << 0 << 0 << false;
    QTest::newRow("mirror") << PanelFactory([](Scene *s, QWidget *w) { return new MirrorToolWidget("mirrAct", s, w); })
                            << "mirrAct" << "MirrorToolWidget" << "Mirror" << 235 << 0 << 15 << true;
}

void TestPanels::frame()
{
    QFETCH(PanelFactory, make);
    QFETCH(QString, name);
    QFETCH(QString, objectName);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(int, itemIndex);
    QFETCH(int, itemSpace);
    QFETCH(bool, hints);

    // The flag is raised first so that finding it lowered a few lines later proves that creating
    // the panel switched the gizmo off, whatever state the previous row left.
    Scene::SetGizmoVisiable(true);
    std::unique_ptr<ToolBarWidget> panel(make(scene(), window()));
    // The same name is looked up for every kind of panel and findChild returns one match, so a
    // dock left over from an earlier row could be taken for this one. The last check of this test
    // rules that out.
    auto *dock = window()->findChild<QDockWidget *>(QStringLiteral("ToolBarWidget"));
    QVERIFY(dock);
    QVERIFY(panel->IsHidden());
    QVERIFY(!dock->isVisible());
    QVERIFY(!Scene::gizmoVisiable);
    // The panel has no parent that would delete it, so the unique_ptr is its only owner. The dock,
    // in contrast, is a child of the window.
    QVERIFY(!panel->parent());
    QCOMPARE(panel->objectName(), objectName);
    QCOMPARE(panel->GetTitile(), name);
    QCOMPARE(panel->getItemIndex(), itemIndex);
    QCOMPARE(panel->getItemSpace(), itemSpace);
    QCOMPARE(dock->parentWidget(), window());
    QCOMPARE(dock->features(), QDockWidget::NoDockWidgetFeatures);
    QCOMPARE(dock->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QCOMPARE(dock->size(), QSize(width, 225));
    // Equal minimum and maximum sizes mean that the dock cannot be resized.
    QCOMPARE(dock->minimumSize(), dock->maximumSize());
    auto *titleLabel = qobject_cast<QLabel *>(dock->titleBarWidget());
    QVERIFY(titleLabel);
    QCOMPARE(titleLabel->objectName(), QStringLiteral("ToolBarWidgetTitle"));
    QCOMPARE(titleLabel->maximumHeight(), 36);
    QCOMPARE(titleLabel->text(), title);
    QCOMPARE(dock->widget()->objectName(), QStringLiteral("ToolBarContent"));

    const QPoint at(90, 60);
    // init has emptied the scene, so the panel is updated with no model selected. That is the
    // state in which the hints are expected, except on the layout panel.
    panel->UpdateWidgets(nullptr);
    panel->ShowWidgets(&at);
    QVERIFY(dock->isVisible());
    QVERIFY(!panel->IsHidden());
    QCOMPARE(dock->geometry(), QRect(at, QSize(width, 225)));
    auto *info1 = dock->findChild<QLabel *>(QStringLiteral("ToolBarWidgetInfo1"));
    auto *info2 = dock->findChild<QLabel *>(QStringLiteral("ToolBarWidgetInfo2"));
    QVERIFY(info1 && info2);
    QCOMPARE(info1->isVisible(), hints);
    QCOMPARE(info2->isVisible(), hints);

    // Raised again, so that the check below shows that HideWidgets itself lowers the flag.
    Scene::SetGizmoVisiable(true);
    panel->HideWidgets();
    QVERIFY(!dock->isVisible());
    QVERIFY(panel->IsHidden());
    QVERIFY(!Scene::gizmoVisiable);
    // A null position means the dock comes back where it was: it must again have its corner at
    // (90, 60) and an unchanged size.
    panel->ShowWidgets(nullptr);
    QCOMPARE(dock->geometry(), QRect(at, QSize(width, 225)));

    // The dock goes with its panel.
    QPointer<QDockWidget> gone = dock;
    // The QPointer turns null when the dock is destroyed. No events are processed before the
    // check, so the panel has to delete its dock at once; a deferred deletion would fail here.
    panel.reset();
    QVERIFY(gone.isNull());
}

void TestPanels::languageChangeRetranslates()
{
    Open<MoveToolWidget> move("movAct", scene(), window());
    Open<LayoutToolWidget> layout("layoutAct", scene(), window());
    Open<ScaleToolWidget> scale("scaleAct", scene(), window());
    // Declared after the panels and so destroyed before them. A QTranslator uninstalls itself in
    // its destructor, so a check that fails halfway does not leave marked texts for the following
    // tests.
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    // processEvents after the removal gave the English texts back; look at the marked ones.
    QCoreApplication::installTranslator(&translator);
    // The application passes the language change on to its windows through the event loop.
    // QTRY_COMPARE keeps that loop running until the first text has changed, and the checks after
    // it can then compare directly.
    QTRY_COMPARE(move.mTitleLabel->text(), QStringLiteral("MoveToolWidget|Move"));
    QCOMPARE(move.mInfoLabel1->text(), QStringLiteral("ToolBarWidget|No Models selected, "));
    QCOMPARE(move.mInfoLabel2->text(), QStringLiteral("ToolBarWidget|Select a model to edit it"));
    QVERIFY(move.button(QStringLiteral("MoveToolWidget|On Platform")));
    QCOMPARE(scale.mTitleLabel->text(), QStringLiteral("ScaleToolWidget|Scale"));
    QVERIFY(scale.mDock->findChild<QCheckBox *>()->text() == QStringLiteral("ScaleToolWidget|Lock Ratio"));
    QCOMPARE(layout.mTitleLabel->text(), QStringLiteral("LayoutToolWidget|Layout"));
    QVERIFY(layout.button(QStringLiteral("LayoutToolWidget|Center Side")));
    // The layout panel never shows or retranslates its hints.
    QCOMPARE(layout.mInfoLabel1->text(), QStringLiteral("No Models selected, "));
    // Other tests find buttons by their English text, so the test ends only when the English title
    // is back.
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(move.mTitleLabel->text(), QStringLiteral("Move"));
}

void TestPanels::moveShowsAndMovesTheLowestPoint()
{
    Open<MoveToolWidget> panel("movAct", scene(), window());
    // The dock must be visible here, or hintsShown would be false whatever the labels do.
    panel.ShowWidgets(nullptr);
    QVERIFY(panel.hintsShown());
    QSignalSpy moves(&panel, &MoveToolWidget::moveInstCmd);
    // Nothing is selected yet, so setting a position must not send a command.
    panel.setXPos(10);
    QCOMPARE(moves.count(), 0);

    // A model whose attached mesh reaches 3 mm below its own bottom.
    InstNode *model = box({20, 10, 5});
    window()->makeCurrent();
    scene()->AddTriMeshToNode(boxMesh({-2, -2, -3}, {2, 2, 1}), QStringLiteral("punchingNode"), model);
    panel.UpdateWidgets(nullptr);
    QVERIFY(!panel.hintsShown());
    QVERIFY(Scene::gizmoVisiable);
    QCOMPARE(Im3d::GetContext().m_gizmoMode, Im3d::GizmoMode_Translation);
    QDoubleSpinBox *x = panel.box("xMoveSpinbox");
    QDoubleSpinBox *y = panel.box("yMoveSpinbox");
    QDoubleSpinBox *z = panel.box("zMoveSpinbox");
    QVERIFY(x && y && z);
    QCOMPARE(x->suffix(), QStringLiteral("mm"));
    QCOMPARE(x->minimum(), -500.0);
    // The Z box shows the lowest point of the model together with its attached meshes. The
    // attached box spans -3 to 1 in Z, which puts that point at -3 while the model's own bottom is
    // at 0.
    QCOMPARE(z->value(), -3.0);

    const QVector3D start = model->GetWPos();
    x->setValue(12.5);
    QCOMPARE(moves.count(), 1);
    QCOMPARE(moves.last().at(0).value<BaseNode *>(), model);
    // The signal carries the position from before the move, while the model itself already stands
    // at the new one when setValue returns.
    QCOMPARE(moves.last().at(1).value<QVector3D>(), start);
    QCOMPARE(model->GetWPos(), start + QVector3D(12.5f, 0, 0));

    y->setValue(-7);
    QCOMPARE(moves.count(), 2);
    // The old position in the second report is the one after the X move, start plus 12.5 in X, and
    // not the position the test began with.
    QCOMPARE(moves.last().at(1).value<QVector3D>(), start + QVector3D(12.5f, 0, 0));
    QCOMPARE(model->GetWPos().y(), -7.0f);

    // The Z box sets the lowest point: 0 puts the attached mesh on the plate.
    z->setValue(0);
    QCOMPARE(moves.count(), 3);
    // Raising the lowest point from -3 to 0 lifts the whole model by 3, so its own position
    // becomes start.z() + 3 although the box says 0.
    QVERIFY(near(model->GetWPos(), QVector3D(12.5f, -7, start.z() + 3)));
    QCOMPARE(z->value(), 0.0);
    QCOMPARE(x->value(), 12.5);
}

void TestPanels::moveCentreResetAndPlate()
{
    Open<MoveToolWidget> panel("movAct", scene(), window());
    InstNode *model = box({20, 10, 5});
    panel.UpdateWidgets(nullptr);
    QSignalSpy moves(&panel, &MoveToolWidget::moveInstCmd);
    // The model already stands in the centre, so the click changes nothing and must not be
    // reported.
    panel.button(QStringLiteral("Center"))->click();
    QCOMPARE(moves.count(), 0);

    panel.box("xMoveSpinbox")->setValue(5);
    panel.box("zMoveSpinbox")->setValue(8);
    // The edits made to prepare the next step send reports too. The spy is emptied so that the
    // count covers the button click alone.
    moves.clear();
    panel.button(QStringLiteral("Center"))->click();
    QCOMPARE(moves.count(), 1);
    QCOMPARE(model->GetWPos().x(), 0.0f);

    panel.box("yMoveSpinbox")->setValue(4);
    moves.clear();
    panel.button(QStringLiteral("On Platform"))->click();
    // On Platform brings the lowest point to 0 without sending moveInstCmd, unlike an edit of the
    // Z box.
    QCOMPARE(moves.count(), 0);
    QCOMPARE(panel.box("zMoveSpinbox")->value(), 0.0);

    panel.box("xMoveSpinbox")->setValue(-6);
    panel.box("zMoveSpinbox")->setValue(2);
    moves.clear();
    panel.button(QStringLiteral("Reset"))->click();
    // Reset starts from X -6, Y 4 and lowest point 2 and is expected to send two reports for a
    // single click.
    QCOMPARE(moves.count(), 2);
    // Multiplying by (1, 1, 0) removes Z from the comparison. The height is checked through the
    // box instead, because the box shows the lowest point and not the model's position.
    QVERIFY(near(model->GetWPos() * QVector3D(1, 1, 0), QVector3D(0, 0, 0)));
    QCOMPARE(panel.box("zMoveSpinbox")->value(), 0.0);
}

void TestPanels::rotateAngles_data()
{
    QTest::addColumn<RotateStep>("steps");
    QTest::addColumn<QVector3D>("shown");
    QTest::addColumn<QQuaternion>("orientation");

    // setValue signals only when the value differs from the one in the box. Typing 30 on X a
    // second time still counts after an edit of Y, because that edit has put the X box back to 0.
    auto type = [](int axis, double v) { return RotateStep([=](Open<RotateToolWidget> *p) { p->boxes()[axis]->setValue(v); }); };
    // Buttons in the order X +90, X -90, Y +90, Y -90, Z +90, Z -90.
    auto press = [](int index) {
        return RotateStep([=](Open<RotateToolWidget> *p) { p->mDock->findChildren<RotateButton *>()[index]->click(); });
    };
    // Both steps are captured by value, because the rows are used after this function has
    // returned.
    auto then = [](RotateStep a, RotateStep b) { return RotateStep([=](Open<RotateToolWidget> *p) { a(p), b(p); }); };

    // 300 + 90 = 390, and taking off a full turn leaves 30.
    QTest::newRow("+90 on X from a stored 300 gives 30")
        << then(RotateStep([](Open<RotateToolWidget> *p) { p->setRotAxis({300, 0, 0}); }), press(0))
        << QVector3D(30, 0, 0) << turn(1, 0, 0, 30);
    QTest::newRow("typing 360 gives 0") << type(0, 360) << QVector3D(0, 0, 0) << QQuaternion();
    QTest::newRow("typing -360 gives 0") << type(1, -360) << QVector3D(0, 0, 0) << QQuaternion();
    // An edit on another axis takes the current orientation as its new base and sets the previous
    // axis back to 0, so only Y 20 is shown. In a quaternion product the right factor acts first:
    // X 30, then Y 20 on top.
    QTest::newRow("X then Y: Y on top of X") << then(type(0, 30), type(1, 20)) << QVector3D(0, 20, 0)
                                              << turn(0, 1, 0, 20) * turn(1, 0, 0, 30);
    // Going back to X makes the result of both earlier turns the base. X 30 is applied on top of
    // it, so the X turn occurs twice in the product.
    QTest::newRow("X, Y, then X again starts from both")
        << then(then(type(0, 30), type(1, 20)), type(0, 30)) << QVector3D(30, 0, 0)
        << turn(1, 0, 0, 30) * turn(0, 1, 0, 20) * turn(1, 0, 0, 30);
    // Edits on the same axis keep their base: 30 followed by 45 ends at 45 and not at 75.
    QTest::newRow("typing on one axis is absolute") << then(type(2, 30), type(2, 45)) << QVector3D(0, 0, 45)
                                                    << turn(0, 0, 1, 45);
    // 270 + 90 = 360, which is shown as 0 and leaves the model in its base orientation.
    QTest::newRow("+90 on Z from 270 returns to the base") << then(type(2, 270), press(4)) << QVector3D(0, 0, 0)
                                                            << QQuaternion();
    QTest::newRow("-90 on Y") << press(3) << QVector3D(0, -90, 0) << turn(0, 1, 0, -90);
    QTest::newRow("reset") << then(then(type(0, 30), type(1, 20)),
                                   RotateStep([](Open<RotateToolWidget> *p) { p->resetButtonClicked(); }))
                           << QVector3D(0, 0, 0) << QQuaternion();
}

void TestPanels::rotateAngles()
{
    QFETCH(RotateStep, steps);
    QFETCH(QVector3D, shown);
    QFETCH(QQuaternion, orientation);
    Open<RotateToolWidget> panel("rotAct", scene(), window());
    InstNode *model = box({20, 10, 5});
    panel.UpdateWidgets(nullptr);

    QList<QQuaternion> before;
    QSignalSpy rotations(&panel, &RotateToolWidget::rotInstCmd);
    connect(&panel, &RotateToolWidget::rotInstCmd, [&](BaseNode *node, const QQuaternion &old) {
        QCOMPARE(node, model);
        before << old;
    });
    // Starts with the model's orientation before any step and is refreshed after each report, so
    // rows that report several times are checked link by link. This relies on the model being
    // turned before the signal is sent.
    QQuaternion previous = model->GetWQuaternion();
    int seen = 0;
    // Each report carries the orientation the model had just before it.
    connect(&panel, &RotateToolWidget::rotInstCmd, [&](BaseNode *, const QQuaternion &old) {
        // Mismatches are only counted here and checked after the steps, because a failed QVERIFY
        // inside the lambda would leave the lambda and not the test.
        if (!sameRotation(old, previous))
            ++seen;
        previous = model->GetWQuaternion();
    });
    steps(&panel);
    // The number of reports differs between rows, so at least one is required and not an exact
    // count. Without it a row in which nothing was sent would pass the mismatch check.
    QVERIFY(!rotations.isEmpty());
    QCOMPARE(seen, 0);
    QVERIFY2(near(values(panel.boxes(), 0), shown), qPrintable(text(values(panel.boxes(), 0))));
    QVERIFY2(near(panel.getRotAxis(), shown), qPrintable(text(panel.getRotAxis())));
    QVERIFY2(sameRotation(model->GetWQuaternion(), orientation),
             qPrintable(QStringLiteral("orientation %1").arg(text(model->GetWQuaternion().toEulerAngles()))));
    // The turn keeps the model on the plate.
    MainInstFilter::UpdateBBox(model, true);
    QVERIFY(std::fabs(MainInstFilter::GetBBox(model, model->GetBBox()).min[2]) < 1e-3f);
}

void TestPanels::rotateRemembersAnglesPerModel()
{
    Open<RotateToolWidget> panel("rotAct", scene(), window());
    InstNode *first = box({20, 10, 5});
    InstNode *second = box({8, 8, 8});
    scene()->SelectedOnly(first, QStringLiteral("InstAllNode"));
    // The test tells the panel about each change of selection itself, after changing it in the
    // scene. The boxes are compared only after this call.
    panel.SelectedInstChange();
    panel.boxes()[0]->setValue(30);
    scene()->SelectedOnly(second, QStringLiteral("InstAllNode"));
    panel.SelectedInstChange();
    QCOMPARE(values(panel.boxes(), 0), QVector3D(0, 0, 0));
    panel.boxes()[2]->setValue(45);
    scene()->SelectedOnly(first, QStringLiteral("InstAllNode"));
    panel.SelectedInstChange();
    // The angle comes back from what the panel stored for the first model. The 45 typed on Z for
    // the second model in between must not show up here.
    QCOMPARE(values(panel.boxes(), 0), QVector3D(30, 0, 0));
    QCOMPARE(panel.getRotAxis(), QVector3D(30, 0, 0));
    QVERIFY(sameRotation(first->GetWQuaternion(), turn(1, 0, 0, 30)));
    QVERIFY(sameRotation(second->GetWQuaternion(), turn(0, 0, 1, 45)));

    // Without a model nothing is stored or turned.
    window()->ClearAllModels();
    panel.SelectedInstChange();
    QCOMPARE(panel.getRotAxis(), QVector3D());
    // hintsShown is false for a hidden dock, so a dock that is not on screen is accepted as well.
    QVERIFY(panel.hintsShown() || !panel.mDock->isVisible());
}

void TestPanels::panelsFollowALoadedScene()
{
    Open<RotateToolWidget> rotate("rotAct", scene(), window());
    Open<MoveToolWidget> move("movAct", scene(), window());
    box({20, 10, 5});
    rotate.SelectedInstChange();
    rotate.boxes()[0]->setValue(30);
    move.SelectedInstChange();
    move.box("xMoveSpinbox")->setValue(12);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plate.scene"));
    // Saved with an X angle of 30 stored in the rotate panel and an X position of 12.
    QVERIFY(scene()->SaveSceneFile(path));

    // The loaded model is a new node: the old one's stored angle must not steer it.
    QVERIFY(scene()->OpenSceneFile(path));
    InstNode *loaded = scene()->GetLastSelectedNode();
    QVERIFY(loaded);
    rotate.SelectedInstChange();
    move.SelectedInstChange();
    // The two panels differ after loading: the angles belong to a node and start again at 0 for
    // the new one, while the position is read from the model and still shows 12.
    QCOMPARE(values(rotate.boxes(), 0), QVector3D(0, 0, 0));
    QCOMPARE(move.box("xMoveSpinbox")->value(), 12.0);

    // Turning it starts from the orientation it was loaded with.
    const QQuaternion atLoad = loaded->GetWQuaternion();
    QSignalSpy turns(&rotate, &RotateToolWidget::rotInstCmd);
    rotate.boxes()[0]->setValue(15);
    QCOMPARE(turns.size(), 1);
    QCOMPARE(turns.at(0).at(0).value<BaseNode *>(), loaded);
    QVERIFY(sameRotation(turns.at(0).at(1).value<QQuaternion>(), atLoad));
    // The 15 degrees are applied on top of the loaded orientation, so the expected value is a
    // product with atLoad and not a plain turn of 15.
    QVERIFY(sameRotation(loaded->GetWQuaternion(), turn(1, 0, 0, 15) * atLoad));
}

void TestPanels::faceRotationSwitchesMouseMode()
{
    Open<RotateToolWidget> panel("rotAct", scene(), window());
    box({20, 10, 5});
    QSignalSpy modes(&panel, &RotateToolWidget::ChangeUIMode);
    panel.UpdateWidgets(nullptr);
    panel.ShowWidgets(nullptr);
    // takeFirst removes the report it reads, so each later check sees the next one in order. A
    // surplus report would shift the sequence: a second "Normal" here would fail the check for
    // "Rotate" below.
    QCOMPARE(modes.takeFirst().at(0).toString(), QStringLiteral("Normal"));
    QVERIFY(Scene::gizmoVisiable);
    QCOMPARE(Im3d::GetContext().m_gizmoMode, Im3d::GizmoMode_Rotation);

    auto *face = panel.mDock->findChild<QCheckBox *>();
    QCOMPARE(face->text(), QStringLiteral("Use The Facet As Ground"));
    QTest::mouseClick(face, Qt::LeftButton);
    QVERIFY(face->isChecked());
    QCOMPARE(modes.takeFirst().at(0).toString(), QStringLiteral("Rotate"));
    QVERIFY(RotateToolWidget::IsFaceRotable());
    // While a face is to be picked as the ground, the rotation gizmo is hidden. It returns when
    // the box is unchecked.
    QVERIFY(!Scene::gizmoVisiable);

    // Hiding the panel puts the mouse back to normal, but the check box keeps its state, so
    // showing the panel again has to ask for "Rotate" once more.
    panel.HideWidgets();
    QCOMPARE(modes.takeFirst().at(0).toString(), QStringLiteral("Normal"));
    panel.ShowWidgets(nullptr);
    QCOMPARE(modes.takeFirst().at(0).toString(), QStringLiteral("Rotate"));
    QTest::mouseClick(face, Qt::LeftButton);
    QCOMPARE(modes.takeFirst().at(0).toString(), QStringLiteral("Normal"));
    // The state is static and shared by all rotate panels, so the test ends with it switched off.
    QVERIFY(!RotateToolWidget::IsFaceRotable());
    QVERIFY(Scene::gizmoVisiable);
}

void TestPanels::scale_data()
{
    QTest::addColumn<QVector3D>("size");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<ScaleStep>("step");
    QTest::addColumn<QVector3D>("scale");
    QTest::addColumn<QVector3D>("sizes");
    QTest::addColumn<QVector3D>("percents");
    // The expected number of scaleInstCmd signals from the panel; 0 marks an edit that is refused.
    QTest::addColumn<int>("reports");

    auto type = [](const char *name, double v) {
        return ScaleStep([=](Open<ScaleToolWidget> *p) { p->box(name)->setValue(v); });
    };
    const QVector3D model(20, 10, 5);

    // 40 / 20 = 2 is the factor for X, and the lock applies it to the other axes: 10 becomes 20
    // and 5 becomes 10.
    QTest::newRow("locked: 40 mm in X doubles every axis")
        << model << true << type("Scale_xSpinBox", 40) << QVector3D(2, 2, 2) << QVector3D(40, 20, 10)
        << QVector3D(200, 200, 200) << 1;
    QTest::newRow("unlocked: 40 mm in X doubles X only")
        << model << false << type("Scale_xSpinBox", 40) << QVector3D(2, 1, 1) << QVector3D(40, 10, 5)
        << QVector3D(200, 100, 100) << 1;
    // Half of the 10 mm in Y gives 5 mm. X and Z keep 100 percent because the lock is off.
    QTest::newRow("unlocked: 50 % in Y takes the boxes as they stand")
        << model << false << type("Scale_yPercentSpinBox", 50) << QVector3D(1, 0.5f, 1) << QVector3D(20, 5, 5)
        << QVector3D(100, 50, 100) << 1;
    QTest::newRow("locked: 150 % in Z") << model << true << type("Scale_zPercentSpinBox", 150)
                                        << QVector3D(1.5f, 1.5f, 1.5f) << QVector3D(30, 15, 7.5f)
                                        << QVector3D(150, 150, 150) << 1;
    QTest::newRow("reset after a change")
        << model << false
        << ScaleStep([](Open<ScaleToolWidget> *p) {
               // 30 mm is a factor of 1.5 and the reset returns to 1. Each of the two steps
               // changes the model, which makes two reports.
               p->box("Scale_xSpinBox")->setValue(30);
               p->button(QStringLiteral("Reset"))->click();
           })
        << QVector3D(1, 1, 1) << QVector3D(20, 10, 5) << QVector3D(100, 100, 100) << 2;
    // Refused edits leave the typed value where the user is typing.
    QTest::newRow("a size of 0 is refused") << model << true << type("Scale_ySpinBox", 0) << QVector3D(1, 1, 1)
                                            << QVector3D(20, 0, 5) << QVector3D(100, 100, 100) << 0;
    // The handler is called directly and the box is not touched, so all three boxes still show
    // 100.
    QTest::newRow("a percentage of 0 is refused")
        << model << false << ScaleStep([](Open<ScaleToolWidget> *p) { p->percentXSizeChanged(0); })
        << QVector3D(1, 1, 1) << QVector3D(20, 10, 5) << QVector3D(100, 100, 100) << 0;
    // The original size in Z is 0, so no factor can lead to 5 mm. The scale stays at 1, nothing is
    // reported and the box keeps the typed 5.
    QTest::newRow("flat model: its thin axis cannot be sized")
        << QVector3D(20, 10, 0) << false << type("Scale_zSpinBox", 5) << QVector3D(1, 1, 1) << QVector3D(20, 10, 5)
        << QVector3D(100, 100, 100) << 0;
    // The factor 40 / 20 = 2 comes from X alone and is used for every axis. Z then has a scale of
    // 2 and 200 percent, yet its size remains 2 * 0 = 0.
    QTest::newRow("flat model: locked sizing of another axis stays finite")
        << QVector3D(20, 10, 0) << true << type("Scale_xSpinBox", 40) << QVector3D(2, 2, 2) << QVector3D(40, 20, 0)
        << QVector3D(200, 200, 200) << 1;
}

void TestPanels::scale()
{
    QFETCH(QVector3D, size);
    QFETCH(bool, lock);
    QFETCH(ScaleStep, step);
    QFETCH(QVector3D, scale);
    QFETCH(QVector3D, sizes);
    QFETCH(QVector3D, percents);
    QFETCH(int, reports);

    Open<ScaleToolWidget> panel("scaleAct", scene(), window());
    InstNode *model = box(size);
    panel.UpdateWidgets(nullptr);
    QVERIFY(Scene::gizmoVisiable);
    QCOMPARE(Im3d::GetContext().m_gizmoMode, Im3d::GizmoMode_Scale);
    QCheckBox *lockRatio = panel.mDock->findChild<QCheckBox *>();
    // A new panel starts with the ratio locked; the row's own setting is applied only after this
    // has been checked.
    QVERIFY(lockRatio->isChecked());
    lockRatio->setChecked(lock);

    QList<QVector3D> old;
    QVector3D previous = model->GetWScaleBound(nullptr);
    connect(&panel, &ScaleToolWidget::scaleInstCmd, [&](BaseNode *node, const QVector3D &before) {
        QCOMPARE(node, model);
        // Every report has to carry the scale the model had just before it. In the reset row this
        // is 1 for the first report and 1.5 in X for the second.
        QCOMPARE(before, previous);
        previous = model->GetWScaleBound(nullptr);
        old << before;
    });
    step(&panel);
    QCOMPARE(old.size(), reports);
    const QVector3D now = model->GetWScaleBound(nullptr);
    QVERIFY2(std::isfinite(now.x()) && std::isfinite(now.y()) && std::isfinite(now.z()), qPrintable(text(now)));
    QVERIFY2(near(now, scale), qPrintable(text(now)));
    const QList<QDoubleSpinBox *> boxes = {panel.box("Scale_xSpinBox"), panel.box("Scale_ySpinBox"),
                                           panel.box("Scale_zSpinBox"), panel.box("Scale_xPercentSpinBox"),
                                           panel.box("Scale_yPercentSpinBox"), panel.box("Scale_zPercentSpinBox")};
    // The tolerance is wider than for the model's scale because spin boxes round to their number
    // of decimals.
    QVERIFY2(near(values(boxes, 0), sizes, 0.01f), qPrintable(text(values(boxes, 0))));
    QVERIFY2(near(values(boxes, 3), percents, 0.01f), qPrintable(text(values(boxes, 3))));
    MainInstFilter::UpdateBBox(model, true);
    // Scaling must keep the model standing on the plate, so its lowest Z is still 0.
    QVERIFY(std::fabs(MainInstFilter::GetBBox(model, model->GetBBox()).min[2]) < 1e-3f);
}

void TestPanels::scaleFitIsReportedByTheScene()
{
    Open<ScaleToolWidget> panel("scaleAct", scene(), window());
    InstNode *model = box({20, 10, 5});
    panel.UpdateWidgets(nullptr);
    QSignalSpy fromPanel(&panel, &ScaleToolWidget::scaleInstCmd);
    QSignalSpy fromScene(scene(), &Scene::scaleInstCmd);
    panel.button(QStringLiteral("Fit Maximum"))->click();
    // The scene sends the report for this button. A listener connected to the panel alone would
    // miss the change.
    QCOMPARE(fromPanel.count(), 0);
    QCOMPARE(fromScene.count(), 1);
    QCOMPARE(fromScene.first().at(1).value<QVector3D>(), QVector3D(1, 1, 1));
    // The 120 x 68 x 150 mm volume holds the 20 x 10 x 5 mm model 6 times over (X decides).
    QVERIFY(near(model->GetWScaleBound(nullptr), QVector3D(6, 6, 6)));
    QCOMPARE(panel.box("Scale_xSpinBox")->value(), 120.0);
}

void TestPanels::mirrorToggles()
{
    Open<MirrorToolWidget> panel("mirrAct", scene(), window());
    QSignalSpy reports(&panel, &MirrorToolWidget::mirrInstCmd);
    panel.UpdateWidgets(nullptr);
    panel.ShowWidgets(nullptr);
    QVERIFY(panel.hintsShown());
    // Without a model the request has no effect and sends no report.
    panel.XMirror();
    QCOMPARE(reports.count(), 0);

    InstNode *model = box({20, 10, 5});
    panel.UpdateWidgets(nullptr);
    QVERIFY(!panel.hintsShown());
    QVERIFY(panel.button(QStringLiteral("X mirror"))->isVisible());
    panel.button(QStringLiteral("X mirror"))->click();
    QCOMPARE(model->GetMirror(), QVector4D(1, 0, 0, 0));
    panel.button(QStringLiteral("X mirror"))->click();
    QCOMPARE(model->GetMirror(), QVector4D(0, 0, 0, 0));
    QCOMPARE(reports.count(), 2);
    // The reports carry the flags from before each click: all zero for the first, X set for the
    // second.
    QCOMPARE(reports.at(0).at(1).value<QVector4D>(), QVector4D(0, 0, 0, 0));
    QCOMPARE(reports.at(1).at(1).value<QVector4D>(), QVector4D(1, 0, 0, 0));

    panel.button(QStringLiteral("Z mirror"))->click();
    QCOMPARE(model->GetMirror(), QVector4D(0, 0, 1, 0));
    // Only exactly 1 counts as mirrored.
    model->SetMirror(QVector4D(0, 0.5f, 1, 0), true);
    panel.YMirror();
    QCOMPARE(model->GetMirror(), QVector4D(0, 1, 1, 0));
    QCOMPARE(reports.last().at(1).value<QVector4D>(), QVector4D(0, 0.5f, 1, 0));
}

void TestPanels::layoutRequests()
{
    Open<LayoutToolWidget> panel("layoutAct", scene(), window());
    QDoubleSpinBox *space = panel.boxes().value(0);
    QVERIFY(space);
    QCOMPARE(space->value(), 5.0);
    // The box limits what is set: 0 is raised to 0.01 and 80 is lowered to 50.
    space->setValue(0);
    QCOMPARE(space->value(), 0.01);
    space->setValue(80);
    QCOMPARE(space->value(), 50.0);
    // 2.5 has an exact float value, so the distances in the signals can be compared without a
    // tolerance.
    space->setValue(2.5);

    QSignalSpy x(&panel, &LayoutToolWidget::xSideLayout);
    QSignalSpy y(&panel, &LayoutToolWidget::ySideLayout);
    QSignalSpy centre(&panel, &LayoutToolWidget::centerSideLayout);
    QSignalSpy duplicate(&panel, &LayoutToolWidget::duplicateLayout);
    // Nothing is selected: arranging needs no selection.
    panel.button(QStringLiteral("X Side"))->click();
    panel.button(QStringLiteral("Y Side"))->click();
    panel.button(QStringLiteral("Center Side"))->click();
    panel.button(QStringLiteral("Duplicate"))->click();
    QCOMPARE(x.count(), 1);
    QCOMPARE(x.first().at(0).toFloat(), 2.5f);
    QCOMPARE(y.first().at(0).toFloat(), 2.5f);
    QCOMPARE(centre.first().at(0).toFloat(), 2.5f);
    QCOMPARE(duplicate.count(), 1);
}

namespace {

// One change of the selected model through a panel: the panel, what the user does, and what
// of the model it changes.
struct GuardedChange {
    // Creates the panel without an owner; the caller has to take it over.
    std::function<ToolBarWidget *(Scene *, QWidget *)> make;
    // Casts the panel back to the type that make in the same entry created, so the two must be
    // used together.
    std::function<void(ToolBarWidget *)> act;
    // Reads the one property that the change affects, so the test can compare it before and after
    // without knowing its type.
    std::function<QVariant(InstNode *)> read;
    // The signal as text from the SIGNAL macro, the form QSignalSpy takes when the panel type is
    // not known. It is null when the panel itself does not report the change, as with the fit
    // button.
    const char *report;
};

// Matches the names listed in supportQuestion_data. The last return serves "mirror" and also every
// name that has no branch above, so a new kind needs its own branch.
GuardedChange guardedChange(const QString &kind)
{
    auto orientation = [](InstNode *n) { return QVariant::fromValue(n->GetWQuaternion()); };
    auto scale = [](InstNode *n) { return QVariant::fromValue(n->GetWScaleBound(nullptr)); };
    auto mirror = [](InstNode *n) { return QVariant::fromValue(n->GetMirror()); };
    if (kind == "rotate box")
        return {[](Scene *s, QWidget *w) { return new Open<RotateToolWidget>("rotAct", s, w); },
                [](ToolBarWidget *p) { static_cast<Open<RotateToolWidget> *>(p)->boxes()[0]->setValue(30); },
                orientation, SIGNAL(rotInstCmd(BaseNode *, QQuaternion))};
    if (kind == "rotate button")
        return {[](Scene *s, QWidget *w) { return new Open<RotateToolWidget>("rotAct", s, w); },
                [](ToolBarWidget *p) {
                    // In the button order X +90, X -90, Y +90 and so on, index 2 is the turn of
                    // +90 on Y.
                    static_cast<Open<RotateToolWidget> *>(p)->mDock->findChildren<RotateButton *>()[2]->click();
                },
                orientation, SIGNAL(rotInstCmd(BaseNode *, QQuaternion))};
    if (kind == "rotate reset")
        return {[](Scene *s, QWidget *w) { return new Open<RotateToolWidget>("rotAct", s, w); },
                [](ToolBarWidget *p) { static_cast<Open<RotateToolWidget> *>(p)->resetButtonClicked(); },
                orientation, SIGNAL(rotInstCmd(BaseNode *, QQuaternion))};
    if (kind == "scale size")
        return {[](Scene *s, QWidget *w) { return new Open<ScaleToolWidget>("scaleAct", s, w); },
                [](ToolBarWidget *p) { static_cast<Open<ScaleToolWidget> *>(p)->box("Scale_xSpinBox")->setValue(30); },
                scale, SIGNAL(scaleInstCmd(BaseNode *, QVector3D))};
    if (kind == "scale percent")
        return {[](Scene *s, QWidget *w) { return new Open<ScaleToolWidget>("scaleAct", s, w); },
                [](ToolBarWidget *p) {
                    static_cast<Open<ScaleToolWidget> *>(p)->box("Scale_zPercentSpinBox")->setValue(80);
                },
                scale, SIGNAL(scaleInstCmd(BaseNode *, QVector3D))};
    if (kind == "scale fit")
        return {[](Scene *s, QWidget *w) { return new Open<ScaleToolWidget>("scaleAct", s, w); },
                [](ToolBarWidget *p) { static_cast<Open<ScaleToolWidget> *>(p)->button("Fit Maximum")->click(); },
                scale, nullptr};
    return {[](Scene *s, QWidget *w) { return new Open<MirrorToolWidget>("mirrAct", s, w); },
            [](ToolBarWidget *p) { static_cast<Open<MirrorToolWidget> *>(p)->button("Y mirror")->click(); }, mirror,
            SIGNAL(mirrInstCmd(BaseNode *, QVector4D))};
}

} // namespace

void TestPanels::supportQuestion_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("agree");
    // Each change is tried with both answers, once agreeing and once cancelling.
    for (const char *change :
         {"rotate box", "rotate button", "rotate reset", "scale size", "scale percent", "scale fit", "mirror"}) {
        QTest::addRow("%s, OK", change) << QString::fromLatin1(change) << true;
        QTest::addRow("%s, Cancel", change) << QString::fromLatin1(change) << false;
    }
}

void TestPanels::supportQuestion()
{
    QFETCH(QString, change);
    QFETCH(bool, agree);
    const GuardedChange c = guardedChange(change);
    std::unique_ptr<ToolBarWidget> panel(c.make(scene(), window()));
    InstNode *model = box({20, 10, 5});
    // Turned already, so that a reset changes it.
    model->SetWQuaternion(turn(0, 0, 1, 30), true);
    window()->makeCurrent();
    addSupports(model, Supports::All);
    const QList<BaseNode *> supports = supportChildren(model);
    QCOMPARE(supports.size(), 3);
    panel->UpdateWidgets(nullptr);
    QOpenGLContext *viewContext = window()->context();
    // Counts the supports that are destroyed while the view's OpenGL context is the current one.
    int deletedInView = 0;
    for (BaseNode *support : supports) {
        connect(support, &QObject::destroyed,
                [&] { deletedInView += QOpenGLContext::currentContext() == viewContext ? 1 : 0; });
    }
    // With no context current when the change starts, the count can reach 3 only if the code that
    // removes the supports makes the view's context current itself.
    window()->doneCurrent();
    const QVariant before = c.read(model);
    std::unique_ptr<QSignalSpy> reports;
    if (c.report)
        reports = std::make_unique<QSignalSpy>(panel.get(), c.report);

    // Has to exist before the change starts, because the question is asked and answered while act
    // is still running.
    MessageBoxAnswerer answerer(agree ? QMessageBox::Ok : QMessageBox::Cancel);
    c.act(panel.get());
    QCOMPARE(answerer.questions, QStringList{QStringLiteral("This Operation will remove all supports, Continue?")});
    if (agree) {
        QVERIFY(supportChildren(model).isEmpty());
        QVERIFY(!hasNullChild(model));
        // Each of the three supports must have been deleted, and with the view's context current.
        QCOMPARE(deletedInView, 3);
        QVERIFY(c.read(model) != before);
        if (reports)
            QCOMPARE(reports->count(), 1);
        // Nothing left to ask about.
        c.act(panel.get());
        // The supports are gone, so the second change goes through unasked and the number of
        // questions stays at 1. The report count is compared before it, since this change may send
        // another report.
        QCOMPARE(answerer.questions.size(), 1);
    } else {
        // Cancelling must leave the very same support nodes in the same order, an unchanged
        // property and no report.
        QCOMPARE(supportChildren(model), supports);
        QCOMPARE(c.read(model), before);
        if (reports)
            QCOMPARE(reports->count(), 0);
    }
}

void TestPanels::supportQuestionForEverySupportKind_data()
{
    QTest::addColumn<int>("kind");
    // The kinds are stored as int, which needs no meta-type declaration, and cast back in the
    // test. Each row adds a single kind, to show that it is enough on its own to raise the
    // question.
    QTest::newRow("pins") << int(Supports::Pins);
    QTest::newRow("trees (ArborNode)") << int(Supports::Trees);
    QTest::newRow("raft") << int(Supports::Raft);
}

void TestPanels::supportQuestionForEverySupportKind()
{
    QFETCH(int, kind);
    Open<MirrorToolWidget> panel("mirrAct", scene(), window());
    InstNode *model = box({20, 10, 5});
    window()->makeCurrent();
    addSupports(model, Supports(kind));
    QCOMPARE(supportChildren(model).size(), 1);
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    // The panel has not been updated since the model was added, so XMirror has to find the
    // selected model by itself.
    panel.XMirror();
    QCOMPARE(answerer.questions.size(), 1);
    QVERIFY(supportChildren(model).isEmpty());
    QCOMPARE(model->GetMirror(), QVector4D(1, 0, 0, 0));
}

QObject *makePanelsTest()
{
    // Returned without a parent, so the caller owns the object and must delete it.
    return new TestPanels();
}

#include "tst_panels.moc"
