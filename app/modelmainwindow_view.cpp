// The View and Configure commands: the layer view and the panel in the splitter, the island
// check, the preview picture, the 3D window's render and picking options, the printer model,
// the custom machine, the resin templates, the camera and the maker's web page.

#include "modelmainwindow.h"

#include "custommachinedialog.h"
#include "projectfile.h"
#include "renderworldwindow.h"
#include "resinbookwidget.h"
#include "shellcommon.h"
#include "shelllog_p.h"
#include "slicingengineview.h"
#include "tabtoolwidget.h"

#include <QAction>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QUrl>

namespace {
// The maker's web pages, international first, then Chinese-language; none is built in.
const QString kWebAddressesKey = QStringLiteral("MakerWebAddresses");
} // namespace

// Hiding leaves the splitter sizes alone. On showing, the layer view asks for its minimum width
// and the 3D window for its present one, measured against mRect's width. With 300, 1400 and a 400
// panel against 1800, the sum of 2100 is too wide, so splitterSizes returns 500, 900 and 400.
void ModelMainWindow::View2D(bool trigger)
{
    if (!trigger) {
        mSlicingEngineView->hide();
        return;
    }
    mSlicingEngineView->show();
    mSlicingEngineView->viewFit();
    mSplitter->setSizes(splitterSizes(mSlicingEngineView->minimumWidth(), mRenderWorldWindow->width(),
                                      mTabToolWidget->minimumWidth(), mRect.width()));
}

void ModelMainWindow::ViewParas(bool trigger)
{
    if (!trigger) {
        mTabToolWidget->hide();
        return;
    }
    mTabToolWidget->show();
    // A hidden widget still reports its last width, so the layer view counts as 0 here; otherwise
    // space nobody sees could push the sum over the reference width. With 0, 1200 and 400 against
    // 1800, the widths stay as they are.
    const int view = mSlicingEngineView->isHidden() ? 0 : mSlicingEngineView->width();
    mSplitter->setSizes(splitterSizes(view, mRenderWorldWindow->width(), mTabToolWidget->minimumWidth(), mRect.width()));
}

void ModelMainWindow::IslandCheckMode(bool trigger)
{
    mSlicingEngineView->SetIsLandCheck(trigger);
}

// The picture is rendered anew at 800 by 600 on every call, while the label is created once and
// only gets a new pixmap. Having no parent, the label is a top-level window, and scaled contents
// stretch the picture when the user resizes it.
void ModelMainWindow::PreviewImage()
{
    const QImage image = mRenderWorldWindow->PreviewImage(800, 600);
    qCDebug(lcShell) << "PreviewImage:" << image.width() << image.height();
    if (!mPreviewLabel) {
        // A window of its own, reused by every later preview.
        mPreviewLabel = new QLabel(nullptr);
        mPreviewLabel->setObjectName(QStringLiteral("PreviewImageLabel"));
        mPreviewLabel->setScaledContents(true);
    }
    mPreviewLabel->setPixmap(QPixmap::fromImage(image));
    mPreviewLabel->show();
}

// Several actions share this slot and are told apart by the string in their data, so that string
// has to match one of the names below; any other is ignored. A call that does not come from a
// QAction's signal does nothing.
void ModelMainWindow::doViewAction()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const QString name = action->data().toString();
    if (name == QLatin1String("pickingInfo")) {
        mRenderWorldWindow->SetPickingInfoEnable(action->isChecked());
    } else if (name == QLatin1String("wireRender")) {
        // Draw modes exclude each other: 1 for wire, 2 for points, 0 when the active one is
        // switched off. With points on, checking wire sets mode 1 and unchecks the points action.
        mRenderWorldWindow->SetDrawMode(action->isChecked() ? 1 : 0);
        if (action->isChecked()) {
            // Unchecking the other action must stay silent: its toggled signal, if it led back to
            // this slot, would take the unchecked path and put the mode just set back to 0.
            const QSignalBlocker blocker(mPointsAct);
            mPointsAct->setChecked(false);
        }
    } else if (name == QLatin1String("pointsRender")) {
        mRenderWorldWindow->SetDrawMode(action->isChecked() ? 2 : 0);
        if (action->isChecked()) {
            const QSignalBlocker blocker(mWireFrameAct);
            mWireFrameAct->setChecked(false);
        }
    }
}

void ModelMainWindow::keyPressEvent(QKeyEvent* event)
{
    // Only W and P are the window's; nothing else goes on to the base class.
    if (event->key() == Qt::Key_W)
        mWireFrameAct->trigger();
    else if (event->key() == Qt::Key_P)
        mPickingInfoAct->trigger();
    else
        event->ignore();
}

// Hands the current machine and the project's parameters to both the 3D window and the panel.
// Callers refresh mMachine from the project first, since this reads the member and not the
// project's machine. Without withResinList the panel keeps the resin names it already has.
void ModelMainWindow::pushMachine(bool withResinList)
{
    mRenderWorldWindow->SetMachine(mMachine);
    mTabToolWidget->SetMachine(mMachine);
    if (withResinList)
        mTabToolWidget->SetResinTypeList(mProject->GetResinTypeList());
    mTabToolWidget->SetResinPara(mProject->GetResinPara());
    mTabToolWidget->SetAutoConfigPara(mProject->GetAutoConfigPara());
    mRenderWorldWindow->autoConfigParaChanged(mProject->GetAutoConfigPara());
}

void ModelMainWindow::machineTypeSwitch()
{
    auto* sent = qobject_cast<QAction*>(sender());
    if (!sent)
        return;
    const QString name = sent->data().toString();
    // Clicking a checkable action toggles it, so choosing the current machine again would uncheck
    // it; comparing names over the whole list leaves the chosen machine checked either way.
    for (QAction* action : qAsConst(mMachineActs))
        action->setChecked(action->data().toString() == name);
    // At construction the project is not listening yet: it already holds this machine.
    emit machineTypeSwitched(name);
    // Read back only after the signal, so that a directly connected project has already switched
    // and the views get the new machine.
    mMachine = mProject->GetMachine();
    pushMachine(true);
}

// The 3D window gets the machine as the project holds it after the change, not the argument. The
// panel is not refreshed here, unlike after a reset.
void ModelMainWindow::machineSettingsChanged(const LcdMachine& machine)
{
    mProject->SetMachine(machine);
    mRenderWorldWindow->SetMachine(mProject->GetMachine());
}

// The reference goes straight to the project, so whatever ResetMachine writes to it reaches the
// caller. The panel is set again as well, because its fields would otherwise go on showing the
// values from before the reset.
void ModelMainWindow::machineSettingsReset(LcdMachine& machine)
{
    mProject->ResetMachine(machine);
    mRenderWorldWindow->SetMachine(mProject->GetMachine());
    mTabToolWidget->SetMachine(mProject->GetMachine());
}

// A non-null mCustomMachineDialog means a dialog exists, and a further request is then dropped.
// The pointer is cleared only by the dialog's destruction, not by its acceptance.
void ModelMainWindow::showCustomMachineWidget()
{
    if (mCustomMachineDialog)
        return;
    auto* dialog = new CustomMachineDialog(mProject->GetCustomMachine(), this);
    mCustomMachineDialog = dialog;
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const LcdMachine machine = dialog->getMachineType();
        // Stored in every case, so an edit to a machine not in use is kept for later without
        // touching the views.
        mProject->SetCustomMachine(machine);
        // Only a custom machine in use changes what the views show.
        if (machine.type != mMachine.type)
            return;
        emit machineTypeSwitched(machine.type);
        mMachine = mProject->GetMachine();
        pushMachine(false);
    });
    connect(dialog, &QObject::destroyed, this, [this] { mCustomMachineDialog = nullptr; });
    dialog->show();
}

// The book is built on the first request and reused until it is destroyed. Its signals go to the
// project, and the project's answers come back through the last two connections.
void ModelMainWindow::ShowResinBookWidget()
{
    if (!mResinBookWidget) {
        auto* book = new ResinBookWidget(nullptr);
        mResinBookWidget = book;
        connect(book, &ResinBookWidget::resinTempTypeClicked, mProject, &ProjectFile::freshResinTempType);
        connect(book, &ResinBookWidget::resinTempTypeAdded, mProject, &ProjectFile::addResinTempType);
        connect(book, &ResinBookWidget::resinTempTypeDeleted, mProject, &ProjectFile::delResinTempType);
        connect(book, &ResinBookWidget::resinTempParaChanged, mProject, &ProjectFile::resinTempParaChanged);
        connect(book, &ResinBookWidget::resinTempParaReset, mProject, &ProjectFile::resinTempRaraReset);
        connect(mProject, &ProjectFile::ResinTempTypeLoaded, book, &ResinBookWidget::resinTempTypeLoaded);
        connect(mProject, &ProjectFile::ResinTypesRefreshed, book, &ResinBookWidget::resinTempTypeListChanged);
        // The connections above must exist by now: the click emitted below for the first custom
        // template reaches the project through them, and so does any answer to the book. Without
        // custom templates nothing is selected.
        const QStringList custom = mProject->GetResinTypeList(1);
        book->setResinList(mProject->GetResinTypeList(0), custom);
        if (!custom.isEmpty())
            emit book->resinTempTypeClicked(custom.first());
        // The book deletes itself when closed; the panel then offers the templates as they are.
        connect(book, &QObject::destroyed, this, [this] {
            mTabToolWidget->SetResinTypeList(mProject->GetResinTypeList());
            mResinBookWidget = nullptr;
        });
    }
    mResinBookWidget->show();
    // An open book may lie behind other windows, where show alone changes nothing.
    mResinBookWidget->raise();
}

// The index in the action's data goes to both the project and the 3D window. Check marks are set
// by comparing the actions themselves, so the sender stays checked even when clicked twice.
void ModelMainWindow::cameraTypeSwitch()
{
    auto* sent = qobject_cast<QAction*>(sender());
    if (!sent)
        return;
    const int index = sent->data().toInt();
    mProject->SetCameraType(index);
    for (QAction* action : qAsConst(mCameraActs))
        action->setChecked(action == sent);
    mRenderWorldWindow->SetCameraType(index);
}

void ModelMainWindow::aboutUs()
{
    // A missing key yields an empty list, which ends in the warning without opening a browser.
    const QStringList addresses = QSettings().value(kWebAddressesKey).toStringList();
    if (addresses.isEmpty()) {
        qCWarning(lcShell) << "No web address of the maker in the settings key" << kWebAddressesKey;
        return;
    }
    const int language = mProject->GetLanguage();
    // The language number is the index into the list, and a number outside it falls back to the
    // first address. With two addresses, language 1 opens the second and language 3 the first.
    const QString address = language >= 0 && language < addresses.size() ? addresses.at(language) : addresses.first();
    QDesktopServices::openUrl(QUrl(address));
}
