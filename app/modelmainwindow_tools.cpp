// The mesh tools of the model window: the check states of the tool actions, the mouse modes,
// and the launchers of hollowing, drain-hole punching, the plane cut, the text embossing and
// the face wizard. Each tool exists at most once; it works on the model selected when it was
// opened, and since the menus stay usable while it is open ("Delete All Models" among them),
// that model is watched: once it is gone the tool is cancelled or closed and its result
// dropped.

#include "modelmainwindow.h"

#include "bbox3d.h"
#include "custommachinedialog.h"
#include "embosserdialog.h"
#include "hollower.h"
#include "instnode.h"
#include "maininstfilter.h"
#include "renderworldwindow.h"
#include "resinbookwidget.h"
#include "scene.h"
#include "shelllog_p.h"
#include "splitplanemeshdialog.h"
#include "supportguard.h"
#include "toolmeshes.h"
#include "visage.h"
#include "vtkdrill.h"

#include <QAction>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QToolBar>

namespace {
// Switches and launches the mesh tools and puts their results into the scene. A launcher clears
// the checked tool actions, returns if its tool is already open, then connects the tool's signals
// to handlers here. The tool's pointer member doubles as the open mark, so whatever ends a tool
// must set it to null. Hollowing, splitting and embossing remember their model and look it up
// again through toolTarget; punching takes the model selected at each click. Where nodes are added
// to or deleted from the scene directly, makeCurrent comes first.
const QString kNormalMode = QStringLiteral("Normal");
const QString kAllTypes = QStringLiteral("InstAllNode");

bool isSupportMode(const QString& mode)
{
    return mode == QLatin1String("SupportAdd") || mode == QLatin1String("SupportDel") || mode == QLatin1String("SupportEdit");
}
} // namespace

void ModelMainWindow::doActionTriggered()
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        doAction(action->data().toString());
}

// Makes the checkable tools exclusive: the named action keeps the state its click gave it, and the
// others are unchecked. Checking mirrAct gives it mirror_press.png and the other entries their
// plain icons; a second click brings mirror.png back. The 3D window is told the name both times,
// so it hears of switching off too. An unknown name only clears the rest.
void ModelMainWindow::doAction(QString name)
{
    bool found = false;
    for (const UIResources::ActionIconPath& entry : qAsConst(mToolActionMap)) {
        QAction* action = entry.action;
        // Keeps these corrections from emitting the action's signals, so no handler reacts to
        // them.
        const QSignalBlocker blocker(action);
        if (action->data().toString() == name) {
            const bool pressed = action->isCheckable() && action->isChecked();
            action->setIcon(QIcon(entry.iconPath + (pressed ? QLatin1String("_press.png") : QLatin1String(".png"))));
            found = true;
        } else {
            action->setChecked(false);
            action->setIcon(QIcon(entry.iconPath + QLatin1String(".png")));
        }
    }
    if (found)
        mRenderWorldWindow->toolBarButtonClicked(name);
}

// Switches off whatever tool is checked; the argument is not used. setChecked emits no triggered
// signal, so doAction is called by hand to restore the icon and tell the 3D window.
void ModelMainWindow::hideToolWidget(const QString&)
{
    for (const UIResources::ActionIconPath& entry : qAsConst(mToolActionMap)) {
        if (entry.action->isChecked()) {
            entry.action->setChecked(false);
            doAction(entry.action->data().toString());
        }
    }
}

// Locks the menus and both bars in the support modes and frees them in any other: SupportAdd
// disables them, Normal enables them. The launchers call the 3D window's method of the same name,
// not this one.
void ModelMainWindow::ChangeUiMode(QString uimode)
{
    const bool locked = isSupportMode(uimode);
    menuBar()->setEnabled(!locked);
    mFileToolBar->setEnabled(!locked);
    mModelToolBar->setEnabled(!locked);
    if (locked)
        hideToolWidget(QStringLiteral("changeUiAct"));
}

// Null when nothing is selected or the node is of another class; the launchers then do nothing.
InstNode* ModelMainWindow::selectedInstance() const
{
    return qobject_cast<InstNode*>(mRenderWorldWindow->GetLastSelectedNode());
}

// A living pointer is not enough: the node must still hang directly under the mesh root. A node
// that was deleted, or taken out of the scene but is still alive, gives null, and so does a scene
// without a root.
InstNode* ModelMainWindow::toolTarget(const QPointer<InstNode>& target) const
{
    InstNode* node = target.data();
    InstNode* root = mRenderWorldWindow->getScene()->GetMeshRoot();
    return node && root && node->GetParent() == root ? node : nullptr;
}

// Works in stages: the parameter dialog opens here, accepting it starts the run, and finishHollow
// takes the result. Rejecting the dialog ends the tool without a run.
void ModelMainWindow::doMeshHollow()
{
    hideToolWidget(QStringLiteral("hollowAct"));
    InstNode* instance = selectedInstance();
    if (mHollower || !instance)
        return;
    mRenderWorldWindow->ChangeUiMode(QStringLiteral("Hollow"));
    mHollower = new Hollower(nullptr);
    mHollowTarget = instance;

    const ObjectBBox box = instance->GetBBox();
    const KEL::Bbox3D modelBox(box.min[0], box.min[1], box.min[2], box.max[0], box.max[1], box.max[2]);
    QPointer<QDialog> window = mHollower->getConfigureWindow(this, modelBox);
    connect(window, &QDialog::accepted, this, [this] {
        InstNode* target = toolTarget(mHollowTarget);
        if (!target) {
            finishHollow(false);
            return;
        }
        mHollowProgress = new QProgressDialog(QStringLiteral("hollow"), QStringLiteral("cancel"), 0, 100, this);
        // Only the Model part is taken, without an earlier cavity, because the new cavity replaces
        // that one.
        const QSharedPointer<OlTriMesh> mesh = MainInstFilter::GetTriMesh(target, MainInstFilter::Model);
        std::vector<float> xyz;
        std::vector<int> indices;
        ToolMeshes::toArrays(*mesh, xyz, indices);
        connect(mHollower, &Hollower::progressValueChanged, mHollowProgress, &QProgressDialog::setValue);
        connect(mHollowProgress, &QProgressDialog::canceled, this, [this] {
            // finishHollow may already have cleared the pointer when this arrives. Otherwise
            // cancel only asks the run to end, and the cleanup stays with finishHollow.
            if (mHollower)
                mHollower->cancel();
            mRenderWorldWindow->ChangeUiMode(kNormalMode);
        });
        connect(mHollower, &Hollower::finished, this, &ModelMainWindow::finishHollow);
        // The sizes count array elements, not points: four points of three coordinates give 12.
        mHollower->doMeshHollow(xyz.data(), int(xyz.size()), indices.data(), int(indices.size()), 0);
        mHollowProgress->show();
    });
    connect(window, &QDialog::rejected, this, [this] {
        // No run has started, so finished will not come and the tool is released on the spot.
        mHollower->deleteLater();
        mHollower = nullptr;
        mHollowTarget.clear();
        mRenderWorldWindow->ChangeUiMode(kNormalMode);
    });
    // The model going away ends the parameter dialog or the run; the run then reports false.
    // Queued: the scene is still deleting its nodes when the signal comes.
    connect(
        instance, &QObject::destroyed, mHollower,
        [this, window] {
            // A visible dialog means no run yet, and reject takes the path above; a hidden one was
            // accepted, so the run is cancelled. With mHollower as context the connection ends
            // when the tool does.
            if (window && window->isVisible())
                window->reject();
            else if (mHollower)
                mHollower->cancel();
        },
        Qt::QueuedConnection);
    window->show();
}

// Adds the cavity only if the run succeeded, the model is still there and the arrays are not
// empty; the cleanup runs in all cases. mHollower must be set on entry.
void ModelMainWindow::finishHollow(bool ok)
{
    InstNode* target = toolTarget(mHollowTarget);
    if (ok && target) {
        std::vector<float> xyz;
        std::vector<int> indices;
        mHollower->addHollowVerticesTo(&xyz);
        mHollower->addHollowIndicesTo(&indices);
        if (!xyz.empty() && !indices.empty()) {
            // The new cavity replaces the old one, and supports made for the solid model go.
            Scene* scene = mRenderWorldWindow->getScene();
            mRenderWorldWindow->makeCurrent();
            SupportGuard::RemoveSupports(scene, target);
            // DeleteSelected works on the selection, so the old cavity is selected by its type
            // first.
            target->SetSelected(true, QStringLiteral("hollowNode"));
            target->DeleteSelected(QStringLiteral("hollowNode"));
            target->DelChildNode(nullptr);
            scene->mPickedInfo = PickedMeshInfo();
            mRenderWorldWindow->AddTriMeshToNode(ToolMeshes::fromArrays(xyz, indices), QStringLiteral("hollowNode"), target);
        }
    }
    if (mHollowProgress) {
        mHollowProgress->deleteLater();
        mHollowProgress = nullptr;
    }
    // Deferred, because this slot can be running inside the tool's own finished signal.
    mHollower->deleteLater();
    mHollower = nullptr;
    mHollowTarget.clear();
    mRenderWorldWindow->ChangeUiMode(kNormalMode);
}

// A selection is needed to open the tool, but no model is fixed by it: the click handler asks for
// the selection again. Destroying the dialog leads to closePunching.
void ModelMainWindow::doMeshPunching()
{
    hideToolWidget(QStringLiteral("punchingAct"));
    if (mDrill || !selectedInstance())
        return;
    mRenderWorldWindow->ChangeUiMode(QStringLiteral("PunchingMesh"));
    mDrill = new VTKDrillSpace::VTKDrill(nullptr);

    const auto showTool = [this](std::vector<std::array<float, 3>>& points, std::vector<std::array<int, 3>>& triangles) {
        mRenderWorldWindow->UpdatePunchingMesh(points, triangles);
    };
    connect(mRenderWorldWindow, &RenderWorldWindow::mousePunchingClicked, this, [this](QVector3D point, QVector3D direction) {
        // The selection of the moment: the model the user clicked on.
        InstNode* instance = selectedInstance();
        if (!instance)
            return;
        mDrill->setPunchingPos(point, direction, true);
        const ObjectBBox standing = MainInstFilter::GetBBox(instance, instance->GetBBox());
        // The offset is minus the lowest z: a box that starts at z 5 gives (0, 0, -5).
        instance->MoveWPos(QVector3D(0, 0, -standing.min[2]));
        // Body, cavity and texts are merged into one mesh, so the hole is cut through them
        // together. Supports are not asked for.
        const QSharedPointer<OlTriMesh> model =
            MainInstFilter::GetTriMesh(instance, MainInstFilter::Model | MainInstFilter::Hollow | MainInstFilter::Texts);
        std::vector<float> xyz;
        std::vector<int> indices;
        ToolMeshes::toArrays(*model, xyz, indices);
        std::vector<float> outXyz;
        std::vector<int> outIndices;
        // On failure no node has been added or deleted yet, and the model stays in the scene.
        if (!mDrill->doPunching(xyz, indices, outXyz, outIndices, true)) {
            qCDebug(lcShell) << "Punching error";
            return;
        }
        const QSharedPointer<OlTriMesh> punched = ToolMeshes::fromArrays(outXyz, outIndices);
        QVector3D lowest(99999, 99999, 99999);
        for (const auto& v : punched->vertices)
            lowest = QVector3D(qMin(lowest.x(), v[0]), qMin(lowest.y(), v[1]), qMin(lowest.z(), v[2]));
        qCDebug(lcShell) << "doPunchingAndUpdateModelView" << lowest;

        Scene* scene = mRenderWorldWindow->getScene();
        mRenderWorldWindow->makeCurrent();
        // The new mesh is added before the old model is deleted, because the old one still
        // supplies the position below.
        InstNode* replacement = scene->AddTriMesh(punched, QStringLiteral("InstNode"), 3, nullptr);
        const ObjectBBox old = MainInstFilter::GetBBox(instance, ObjectBBox(), {QStringLiteral("InstNode"), QStringLiteral("textNode")});
        // x and y come from the old model's position, z from the bottom of its body and texts:
        // position (10, 20) and bottom 0 give (10, 20, 0).
        const QVector3D target(instance->GetWPos().x(), instance->GetWPos().y(), old.min[2]);
        qCDebug(lcShell) << "doPunchingAndUpdateModelView :" << target;
        if (replacement)
            replacement->MoveWPos(target);
        scene->DeleteMainNode(instance);
        scene->GetUpdateBound(nullptr, nullptr, true);
    });
    connect(mRenderWorldWindow, &RenderWorldWindow::mouseUpdatePunchingPos, this,
            [this, showTool](QVector3D point, QVector3D direction) {
                // The order counts: first the position, then the tool shape for it, then the
                // arrays of that shape for the preview.
                mDrill->setPunchingPos(point, direction, true);
                mDrill->updatePunchingTool();
                mDrill->punchingToolData(showTool);
            });
    connect(mDrill, &VTKDrillSpace::VTKDrill::previewChanged, this, [this, showTool] {
        mDrill->updatePunchingTool();
        mDrill->punchingToolData(showTool);
    });
    QDialog* window = mDrill->getConfigureWindow(this);
    connect(window, &QObject::destroyed, this, &ModelMainWindow::closePunching);
    window->show();
}

// The handlers are lambdas and cannot be named here, so a null slot drops every connection from
// the signal to this window. This comes before mDrill is cleared, because the handlers use mDrill
// unchecked.
void ModelMainWindow::closePunching()
{
    disconnect(mRenderWorldWindow, &RenderWorldWindow::mousePunchingClicked, this, nullptr);
    disconnect(mRenderWorldWindow, &RenderWorldWindow::mouseUpdatePunchingPos, this, nullptr);
    Scene* scene = mRenderWorldWindow->getScene();
    if (InstNode* root = scene->GetMeshRoot()) {
        if (BaseNode* preview = root->HasType(QStringLiteral("punchingNode"), false)) {
            mRenderWorldWindow->makeCurrent();
            scene->DeleteMainNode(preview);
        }
    }
    mRenderWorldWindow->ChangeUiMode(kNormalMode);
    if (mDrill) {
        mDrill->deleteLater();
        mDrill = nullptr;
    }
}

// The cut is only previewed while the dialog is open; closeSplitMesh decides whether the model is
// replaced.
void ModelMainWindow::doSplitMesh()
{
    hideToolWidget(QStringLiteral("splitAct"));
    InstNode* instance = selectedInstance();
    if (mSplitDialog || !instance)
        return;
    mRenderWorldWindow->ChangeUiMode(QStringLiteral("SplitMesh"));
    mSplitTarget = instance;
    const QSharedPointer<OlTriMesh> mesh =
        MainInstFilter::GetTriMesh(instance, MainInstFilter::Model | MainInstFilter::Hollow | MainInstFilter::Texts);
    QVector3D point;
    QVector3D normal;
    mRenderWorldWindow->GetSplitMeshPlane(point, normal);

    mSplitDialog = new SplitPlaneMeshDialog(point, normal, this);
    mSplitDialog->setMesh(mesh);
    connect(mRenderWorldWindow, &RenderWorldWindow::updateSplitPlane, mSplitDialog, &SplitPlaneMeshDialog::setPlane);
    connect(mSplitDialog, &SplitPlaneMeshDialog::changePlane, mRenderWorldWindow, &RenderWorldWindow::SplitPlaneChanged);
    connect(mSplitDialog, &SplitPlaneMeshDialog::groupChanged, this, [this, mesh](IndicesArrayType* faceIds) {
        InstNode* target = toolTarget(mSplitTarget);
        if (!target)
            return;
        // The original is hidden while the face groups are shown in its place; closeSplitMesh
        // shows it again unless it was replaced.
        target->SetVisable(false, kAllTypes);
        mRenderWorldWindow->UpdateSplitGroupFaces(mesh, *faceIds);
    });
    connect(mSplitDialog, &SplitPlaneMeshDialog::reserveGroup, this,
            [this](CONST_FLOAT* vertices, int vertsize, CONST_INT* indices, int indisize) {
                if (toolTarget(mSplitTarget))
                    mRenderWorldWindow->UpdateSplitReserveMesh(ToolMeshes::fromArrays(vertices, vertsize, indices, indisize));
            });
    connect(mSplitDialog, &QObject::destroyed, this, &ModelMainWindow::closeSplitMesh);
    // A cut of a model that is gone has nothing to replace. Queued: the scene is still deleting
    // its nodes when the signal comes.
    connect(instance, &QObject::destroyed, mSplitDialog, &QWidget::close, Qt::QueuedConnection);
    mSplitDialog->show();
}

// Runs when the dialog is destroyed, whether or not a part was chosen. A kept part shown as
// splitResNode becomes a main node in place of the target; the previews left over are then
// deleted.
void ModelMainWindow::closeSplitMesh()
{
    InstNode* target = toolTarget(mSplitTarget);
    const bool replaced = target && mRenderWorldWindow->ChangeDynamicToMainNode(QStringLiteral("splitResNode"), target);
    Scene* scene = mRenderWorldWindow->getScene();
    if (InstNode* root = scene->GetMeshRoot()) {
        mRenderWorldWindow->makeCurrent();
        // The kept part of a model that is gone is left over as well.
        for (const QString& type : {QStringLiteral("splitNode"), QStringLiteral("splitResNode")}) {
            if (BaseNode* preview = root->HasType(type, false))
                root->DelChildNode(preview);
        }
    }
    // After a replacement the old node is not touched again.
    if (target && !replaced)
        target->SetVisable(true, kAllTypes);
    mRenderWorldWindow->ChangeUiMode(kNormalMode);
    mSplitDialog = nullptr;
    mSplitTarget.clear();
    mRenderWorldWindow->update();
}

// A new text is a preview of type textNode until it is applied, the dialog switches to deleting,
// or the dialog closes; each of these moves it onto the model.
void ModelMainWindow::doEmbosser()
{
    hideToolWidget(QStringLiteral("textAct"));
    InstNode* instance = selectedInstance();
    if (mEmbosserDialog || !instance)
        return;
    mRenderWorldWindow->ChangeUiMode(QStringLiteral("EmbosserAdd"));
    mEmbossTarget = instance;
    mEmbosserDialog = new EmbosserDialog(this);
    mEmbosserDialog->initMesh(instance);

    connect(mEmbosserDialog, &EmbosserDialog::generateTextMesh, this, [this](VertsArrayType* verts, IndicesArrayType* indices) {
        if (toolTarget(mEmbossTarget))
            mRenderWorldWindow->UpdateDynamicMesh(ToolMeshes::fromArrays(*verts, *indices), QStringLiteral("textNode"));
    });
    connect(mEmbosserDialog, &EmbosserDialog::ApplyTextMesh, this, [this] {
        if (InstNode* target = toolTarget(mEmbossTarget))
            mRenderWorldWindow->MoveDynamicMeshToNode(target, QStringLiteral("textNode"));
    });
    connect(mEmbosserDialog, &EmbosserDialog::delSelectedTextStr, mRenderWorldWindow, &RenderEngineWindow::DeleteSelectedNodes);
    connect(mEmbosserDialog, &EmbosserDialog::delAllTextStr, this, [this] {
        InstNode* target = toolTarget(mEmbossTarget);
        if (!target)
            return;
        target->SetSelected(true, QStringLiteral("textNode"));
        mRenderWorldWindow->DeleteSelectedNodes();
    });
    connect(mEmbosserDialog, &EmbosserDialog::switchTextMeshMode, this, [this](bool addmode) {
        InstNode* target = toolTarget(mEmbossTarget);
        if (!target)
            return;
        if (addmode) {
            // Gives all parts of the model the selection state of its body, which ends any
            // separate state of the texts.
            target->SetSelected(target->IsSelected(QStringLiteral("InstNode")), kAllTypes);
            mRenderWorldWindow->ChangeUiMode(QStringLiteral("EmbosserAdd"));
        } else {
            // A pending text is moved onto the model first, so the deselection that follows covers
            // it as well.
            mRenderWorldWindow->MoveDynamicMeshToNode(target, QStringLiteral("textNode"));
            target->SetSelected(false, QStringLiteral("textNode"));
            mRenderWorldWindow->ChangeUiMode(QStringLiteral("EmbosserDel"));
        }
    });
    // Moving and clicking differ only in the last argument of setTextPosition: false here, true
    // for the click below.
    connect(mRenderWorldWindow, &RenderWorldWindow::mouseUpdatePunchingPos, this, [this](QVector3D point, QVector3D normal) {
        if (toolTarget(mEmbossTarget))
            mEmbosserDialog->setTextPosition(point, normal, false);
    });
    connect(mRenderWorldWindow, &RenderWorldWindow::mousePunchingClicked, this, [this](QVector3D point, QVector3D normal) {
        if (toolTarget(mEmbossTarget))
            mEmbosserDialog->setTextPosition(point, normal, true);
    });
    connect(mEmbosserDialog, &QObject::destroyed, this, &ModelMainWindow::closeEmbosser);
    // Letters for a model that is gone have nowhere to go. Queued: the scene is still deleting
    // its nodes when the signal comes.
    connect(instance, &QObject::destroyed, mEmbosserDialog, &QWidget::close, Qt::QueuedConnection);
    mEmbosserDialog->show();
}

// Disconnects first, because the mouse handlers call mEmbosserDialog, whose object is already
// being destroyed.
void ModelMainWindow::closeEmbosser()
{
    disconnect(mRenderWorldWindow, &RenderWorldWindow::mousePunchingClicked, this, nullptr);
    disconnect(mRenderWorldWindow, &RenderWorldWindow::mouseUpdatePunchingPos, this, nullptr);
    if (InstNode* target = toolTarget(mEmbossTarget)) {
        // A pending text stays on the model.
        mRenderWorldWindow->MoveDynamicMeshToNode(target, QStringLiteral("textNode"));
        mRenderWorldWindow->ChangeUiMode(kNormalMode);
        target->SetSelected(target->IsSelected(QStringLiteral("InstNode")), kAllTypes);
    } else {
        Scene* scene = mRenderWorldWindow->getScene();
        if (InstNode* root = scene->GetMeshRoot()) {
            // With the model gone there is no node to move the preview to, so it is taken out of
            // the scene.
            if (BaseNode* preview = root->HasType(QStringLiteral("textNode"), false)) {
                mRenderWorldWindow->makeCurrent();
                root->DelChildNode(preview);
            }
        }
        mRenderWorldWindow->ChangeUiMode(kNormalMode);
    }
    mEmbosserDialog = nullptr;
    mEmbossTarget.clear();
    mRenderWorldWindow->update();
}

// Needs no selected model, since the head is added as a new one. The dialog has no parent; its
// destruction is what releases mVisage and allows the next start.
void ModelMainWindow::GenFaceMesh()
{
    hideToolWidget(QStringLiteral("faceGenAct"));
    if (mVisage)
        return;
    mVisage = new Visage(nullptr);
    QDialog* window = mVisage->getConfigureWindow(nullptr, QString(), QIcon());
    connect(mVisage, &Visage::progressChanged, this, [](int value) { qCDebug(lcShell) << "step:" << value; });
    connect(mVisage, &Visage::faceGenFinished, this, [this, window = QPointer<QDialog>(window)](bool ok) {
        // A failed generation adds nothing, but the dialog is closed all the same if it still
        // exists.
        if (ok) {
            Scene* scene = mRenderWorldWindow->getScene();
            mRenderWorldWindow->makeCurrent();
            scene->AddTriMesh(ToolMeshes::headFromFaceWizard(mVisage->getVertices(), mVisage->getIndices()),
                              QStringLiteral("InstNode"), 3, nullptr);
            scene->GetUpdateBound(nullptr, nullptr, true);
        }
        if (window)
            window->close();
    });
    connect(window, &QObject::destroyed, this, [this] {
        mVisage->deleteLater();
        mVisage = nullptr;
        qCDebug(lcShell) << "face gen dialog destroyed.";
    });
    window->show();
}

void ModelMainWindow::releaseTools()
{
    // Without their handlers: the scene they would update is about to go, and a child window
    // deleted with the window would call them on a window already half destroyed.
    const auto release = [this](QObject* tool) {
        if (!tool)
            return;
        // Disconnecting first keeps the deletion from starting closePunching, closeSplitMesh or
        // closeEmbosser.
        disconnect(tool, nullptr, this, nullptr);
        delete tool;
    };
    // The dialog is reached through its tool, so it has to go before the tool is deleted.
    if (mVisage)
        release(mVisage->getConfigureWindow(nullptr, QString(), QIcon()));
    release(mVisage);
    release(mHollowProgress);
    release(mHollower);
    if (mDrill)
        release(mDrill->getConfigureWindow(this));
    release(mDrill);
    release(mSplitDialog);
    release(mEmbosserDialog);
    release(mResinBookWidget);
    release(mCustomMachineDialog);
    release(mPreviewLabel);
    // The closing handlers that otherwise clear these pointers were disconnected, so it is done
    // here.
    mVisage = nullptr;
    mHollowProgress = nullptr;
    mHollower = nullptr;
    mDrill = nullptr;
    mSplitDialog = nullptr;
    mEmbosserDialog = nullptr;
    mResinBookWidget = nullptr;
    mCustomMachineDialog = nullptr;
    mPreviewLabel = nullptr;
}
