#pragma once
// What the view and panel tests share: a camera that records what the views ask of it, a shown
// engine window with that camera in its scene, models and real support groups made with the
// window's context current, and an answerer of the support question.

#include "boxmesh.h"
#include "cameramodel.h"
#include "instnode.h"
#include "raftsupportnode.h"
#include "renderenginewindow.h"
#include "scene.h"
#include "supportnode.h"
#include "supportrecords.h"
#include "testplate.h"
#include "tinysupportnode.h"
#include "treeelementsupportnode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QtTest>

#include <functional>
#include <memory>

namespace ViewTest {

// One camera operation and its numeric arguments in order (bools as 0 or 1).
struct CameraCall {
    QString name;
    QVector<float> args;
};

inline QString text(const CameraCall &call)
{
    QStringList values;
    for (float v : call.args)
        values << QString::number(double(v), 'g', 7);
    return call.name + QLatin1Char('(') + values.join(QLatin1String(", ")) + QLatin1Char(')');
}

// The scene's usual camera, recording every operation a view calls before doing it.
class RecordingCamera : public CameraModel {
public:
    QVector<CameraCall> calls;

    void clear() { calls.clear(); }
    // The last call of that name; empty name when there was none.
    CameraCall last(const QString &name) const
    {
        for (int i = calls.size() - 1; i >= 0; --i) {
            if (calls[i].name == name)
                return calls[i];
        }
        return {};
    }
    QStringList names() const
    {
        QStringList list;
        for (const CameraCall &c : calls)
            list << c.name;
        return list;
    }

    void setScreenSize(int width, int height, float ratio) override
    {
        record("setScreenSize", {float(width), float(height), ratio});
        CameraModel::setScreenSize(width, height, ratio);
    }
    void setPerspective(float fov, float nearPlane, float farPlane) override
    {
        record("setPerspective", {fov, nearPlane, farPlane});
        CameraModel::setPerspective(fov, nearPlane, farPlane);
    }
    void setTransPos(float x, float y, float distance) override
    {
        record("setTransPos", {x, y, distance});
        CameraModel::setTransPos(x, y, distance);
    }
    void leftRotate(bool xLonger) override
    {
        record("leftRotate", {float(xLonger)});
        CameraModel::leftRotate(xLonger);
    }
    void upRotate(bool xLonger) override
    {
        record("upRotate", {float(xLonger)});
        CameraModel::upRotate(xLonger);
    }
    void downRotate(bool xLonger) override
    {
        record("downRotate", {float(xLonger)});
        CameraModel::downRotate(xLonger);
    }
    void rightRotate(bool xLonger) override
    {
        record("rightRotate", {float(xLonger)});
        CameraModel::rightRotate(xLonger);
    }
    void centerView(float distance, bool xLonger) override
    {
        record("centerView", {distance, float(xLonger)});
        CameraModel::centerView(distance, xLonger);
    }
    void centerFactoryView(QVector3D min, QVector3D max, bool xLonger) override
    {
        record("centerFactoryView", {min.x(), min.y(), min.z(), max.x(), max.y(), max.z(), float(xLonger)});
        CameraModel::centerFactoryView(min, max, xLonger);
    }
    void centerHomeView(QVector3D min, QVector3D max, float distance) override
    {
        record("centerHomeView", {min.x(), min.y(), min.z(), max.x(), max.y(), max.z(), distance});
        CameraModel::centerHomeView(min, max, distance);
    }

private:
    void record(const char *name, QVector<float> args) { calls.append({QString::fromLatin1(name), std::move(args)}); }
};

// An engine window whose scene draws through a recording camera, shown and with OpenGL up.
template <class Window = RenderEngineWindow>
struct ShownWindow {
    std::unique_ptr<Window> window;
    RecordingCamera *camera = nullptr;

    explicit ShownWindow(const LcdMachine &machine = testPlate(120, 68, 150), QSize size = QSize(900, 700))
        : window(std::make_unique<Window>())
    {
        camera = new RecordingCamera();
        window->getScene()->setCamera(camera);
        window->SetMachine(machine);
        window->resize(size);
        window->show();
    }
    // False when the window never got OpenGL; the test should stop then.
    bool ready() const { return QTest::qWaitForWindowExposed(window.get()) && window->getScene()->getShareContext(); }
    Scene *scene() const { return window->getScene(); }

    // A box model standing on the plate at the centre, selected; made with the context current.
    InstNode *addBox(const QVector3D &size)
    {
        window->makeCurrent();
        InstNode *model =
            scene()->AddTriMesh(boxMesh(QVector3D(0, 0, 0), size), QStringLiteral("InstNode"), 3, nullptr);
        scene()->GetUpdateBound(nullptr, nullptr, false);
        return model;
    }
};

// The support groups a model can carry, by the group type they make.
enum class Supports { Pins, Trees, Raft, All };

inline void addSupports(InstNode *model, Supports kind)
{
    if (kind == Supports::Pins || kind == Supports::All)
        TinySupportNode::GenerateTinyPins(model, {{MV_AutoSupport::Vec3f(2, 2, 0), MV_AutoSupport::Vec3f(2, 2, 3)}});
    if (kind == Supports::Trees || kind == Supports::All) {
        const SupportShapePara &medium = SupportShapeStructArray[SupportShapePara::Medium];
        MV_AutoSupport::TreeInfo::TreeElement tree;
        tree.trunkTop = MV_AutoSupport::Vec3f(4, 4, 3);
        tree.trunkPoints = {MV_AutoSupport::Vec3f(4, 4, 1), MV_AutoSupport::Vec3f(4, 4, 0)};
        TreeElementSupportNode::GenerateTreeElements(model, {tree}, TreeShapePara{medium.top, medium.mid, medium.bott});
    }
    if (kind == Supports::Raft || kind == Supports::All) {
        QSharedPointer<OlTriMesh> raft = boxMesh({-3, -3, 0}, {8, 8, 1});
        RaftSupportShape shape{QStringLiteral("Cell"), 1, 1, 45};
        RaftSupportNode::GenerateRaftSupport(model, raft, shape);
    }
}

// The children of model that are supports, by the rule the panels and tools share.
inline QList<BaseNode *> supportChildren(BaseNode *model)
{
    QList<BaseNode *> found;
    for (BaseNode *child : model->GetChildren()) {
        if (child && SupportNode::IsSupportType(child->GetType()))
            found.append(child);
    }
    return found;
}

inline bool hasNullChild(BaseNode *model)
{
    for (BaseNode *child : model->GetChildren()) {
        if (!child)
            return true;
    }
    return false;
}

// Answers every message box that opens with the given button and keeps the questions asked.
class MessageBoxAnswerer : public QObject {
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer) : mAnswer(answer)
    {
        connect(&mTimer, &QTimer::timeout, this, &MessageBoxAnswerer::answerOpenBox);
        mTimer.start(20);
    }
    QStringList questions;

private:
    void answerOpenBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        questions << box->text();
        if (QAbstractButton *button = box->button(mAnswer))
            button->click();
        else
            box->reject();
    }

    QMessageBox::StandardButton mAnswer;
    QTimer mTimer;
};

} // namespace ViewTest
