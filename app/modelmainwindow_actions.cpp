// The commands of the model window: actions, menus, the tool bars, their texts and the recent
// files.

#include "modelmainwindow.h"

#include "projectfile.h"
#include "renderworldwindow.h"
#include "shelllanguages.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

// Creates the window's commands and keeps their texts. createActions turns each table row into an
// action stored in mActionMap under its name; createMenus and createToolBars fetch it from there,
// and retranslateUi sets its text. So createActions comes first, then the menus and bars, and
// retranslateUi only once the menus exist, since it sets their titles. In a row the group picks
// the section of the bar, the icon base lacks its file ending, and the text is marked here but
// translated later. The recent files are shown through a fixed pool of actions.
const ModelMainWindow::ToolActionRow ModelMainWindow::kToolActions[9] = {
    {"openAct", false, "basic", ":/Platform/Icon/open", "Ctrl+O", &ModelMainWindow::OpenFile, QT_TRANSLATE_NOOP("ModelMainWindow", "&Open...")},
    // Handed to QKeySequence as written: Ctrl+S alone is the scene save.
    {"saveAsAct", false, "basic", ":/Platform/Icon/save", "Ctrl+S+A", &ModelMainWindow::SaveAsFile, QT_TRANSLATE_NOOP("ModelMainWindow", "&Save As ...")},
    {"undoAct", false, "basic", ":/Platform/Icon/undo", "Ctrl+Z", &ModelMainWindow::undoAction, QT_TRANSLATE_NOOP("ModelMainWindow", "Undo")},
    {"redoAct", false, "basic", ":/Platform/Icon/redo", "Ctrl+Y", &ModelMainWindow::redoAction, QT_TRANSLATE_NOOP("ModelMainWindow", "Redo")},
    {"mirrAct", true, "advance", ":/Platform/Icon/mirror", "", &ModelMainWindow::doActionTriggered, QT_TRANSLATE_NOOP("ModelMainWindow", "Model Mirror")},
    {"hollowAct", false, "advance", ":/Platform/Icon/hollow", "", &ModelMainWindow::doMeshHollow, QT_TRANSLATE_NOOP("ModelMainWindow", "Hollow And Fill")},
    {"punchingAct", false, "advance", ":/Platform/Icon/punching", "", &ModelMainWindow::doMeshPunching, QT_TRANSLATE_NOOP("ModelMainWindow", "Punching")},
    {"textAct", false, "advance", ":/Platform/Icon/embosser", "", &ModelMainWindow::doEmbosser, QT_TRANSLATE_NOOP("ModelMainWindow", "Embosser")},
    {"splitAct", false, "advance", ":/Platform/Icon/split", "", &ModelMainWindow::doSplitMesh, QT_TRANSLATE_NOOP("ModelMainWindow", "Split Model")},
};

// Shared part of both newAction overloads; the window is the parent and owns the action.
// Checkability is set first because a checked state only counts on a checkable action.
QAction* ModelMainWindow::makeAction(const QString& shortcut, bool checkable, bool checked)
{
    auto* action = new QAction(this);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
}

// The slot hangs on triggered, which a click or shortcut emits but setChecked does not. Code can
// therefore move check marks, as importFile does, without running the command.
QAction* ModelMainWindow::newAction(const QString& shortcut, Slot slot, bool checkable, bool checked)
{
    QAction* action = makeAction(shortcut, checkable, checked);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QAction* ModelMainWindow::newAction(const QString& shortcut, ToggleSlot slot, bool checkable, bool checked)
{
    QAction* action = makeAction(shortcut, checkable, checked);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// Reads mProject, mMachine and mRenderWorldWindow, so all three must be set before. Most actions
// stay without a text until retranslateUi runs.
void ModelMainWindow::createActions()
{
    // Made before the tool loop below, which takes its undo and redo actions from this stack.
    mUndoStack = new QUndoStack(this);

    mOpenSceneAct = newAction(QStringLiteral("Ctrl+Shift+O"), &ModelMainWindow::openSceneFile);
    mOpenSceneAct->setIcon(QIcon(QStringLiteral(":/Platform/Icon/open.png")));
    mSaveSceneAct = newAction(QStringLiteral("Ctrl+S"), &ModelMainWindow::saveSceneFile);

    // A pool of fixed size, hidden at first. The menu receives these actions once; later changes
    // of the list alter only their text, data and visibility, so the menu need not be rebuilt.
    for (int i = 0; i < mMaxRecentFiles; ++i) {
        QAction* action = newAction(QString(), &ModelMainWindow::OpenRecent);
        action->setVisible(false);
        mRecentActs << action;
    }
    updateRecentFileActions();

    // The index travels as data for languageSwitch to read back. The entry matching the project's
    // stored index starts checked; an index out of range checks none.
    for (int i = 0; i < ShellLanguages::kCount; ++i) {
        QAction* action = newAction(QString(), &ModelMainWindow::languageSwitch, true, i == mProject->GetLanguage());
        action->setText(QString::fromUtf8(ShellLanguages::kLanguages[i].name));
        action->setData(i);
        mLanguageActs << action;
    }
    // Data 0 and 1 are compared with the project's camera type; retranslateUi labels them Camera 1
    // and Camera 2.
    for (int i = 0; i < 2; ++i) {
        QAction* action = newAction(QString(), &ModelMainWindow::cameraTypeSwitch, true, i == mProject->GetCameraType());
        action->setData(i);
        mCameraActs << action;
    }

    mImportAct = newAction(QStringLiteral("Ctrl+I"), &ModelMainWindow::importFile);
    mExportAct = newAction(QStringLiteral("Ctrl+E"), &ModelMainWindow::exportFile);
    mQuitAct = newAction(QStringLiteral("Ctrl+Q"), &ModelMainWindow::exitProgram);
    mDuplicateAct = newAction(QStringLiteral("Ctrl+V"), &ModelMainWindow::duplicateSelected);
    mDeleteSelectedAct = newAction(QString(), &ModelMainWindow::deleteSelected);
    mDeleteAllAct = newAction(QString(), &ModelMainWindow::deleteAllModels);
    mPreviewAct = newAction(QString(), &ModelMainWindow::PreviewImage);
    mView2DAct = newAction(QStringLiteral("Alt+2"), &ModelMainWindow::View2D, true, false);
    mParaPanelAct = newAction(QStringLiteral("Alt+P"), &ModelMainWindow::ViewParas, true, true);
    mIslandCheckAct = newAction(QStringLiteral("Alt+L"), &ModelMainWindow::IslandCheckMode, true, false);

    mPickingInfoAct = newAction(QString(), &ModelMainWindow::doViewAction, true, false);
    mPickingInfoAct->setData(QStringLiteral("pickingInfo"));
    mWireFrameAct = newAction(QString(), &ModelMainWindow::doViewAction, true, false);
    mWireFrameAct->setData(QStringLiteral("wireRender"));
    mPointsAct = newAction(QString(), &ModelMainWindow::doViewAction, true, false);
    mPointsAct->setData(QStringLiteral("pointsRender"));

    // The type name serves as text and as data; importFile compares that data with mMachine.type
    // to move the check mark.
    for (const LcdMachine& row : LcdMachineTypes) {
        QAction* action = newAction(QString(), &ModelMainWindow::machineTypeSwitch, true, false);
        action->setText(row.type);
        action->setData(row.type);
        mMachineActs << action;
        // Runs machineTypeSwitch at once for the current machine, as if it had been picked; the
        // signal does not check the action by itself. During the call mMachineActs holds only the
        // rows up to this one, and neither the tool actions nor the menus exist, so the slot must
        // not depend on them.
        if (row.type == mMachine.type)
            emit action->triggered(true);
    }
    mCustomMachineAct = newAction(QString(), &ModelMainWindow::showCustomMachineWidget);
    mResinAct = newAction(QStringLiteral("Alt+R"), &ModelMainWindow::ShowResinBookWidget);

    QStringList names;
    for (const ToolActionRow& row : kToolActions) {
        const QString name = QString::fromLatin1(row.name);
        QAction* action = nullptr;
        // The stack's own actions already undo and redo when triggered and are greyed out when
        // there is nothing to do. The table's slot connected below comes on top of that and runs
        // after it.
        if (name == QLatin1String("undoAct"))
            action = mUndoStack->createUndoAction(this, QString());
        else if (name == QLatin1String("redoAct"))
            action = mUndoStack->createRedoAction(this, QString());
        else
            action = new QAction(this);
        // doAction finds an action by this data, and addToolButton names the button after it.
        action->setData(name);
        action->setObjectName(name);
        action->setIcon(QIcon(QString::fromLatin1(row.iconBase) + QLatin1String(".png")));
        action->setCheckable(row.checkable);
        // An empty shortcut text gives an empty key sequence, which means no shortcut.
        action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.slot)
            connect(action, &QAction::triggered, this, row.slot);
        else
            action->setEnabled(false);
        mActionMap.insert(name, action);
        // Only checkable rows take part in the exclusive switching of doAction; in the table that
        // is mirrAct alone. The icon base is kept so that doAction can append .png or _press.png.
        if (row.checkable)
            mToolActionMap.insert(name, UIResources::ActionIconPath{QString::fromLatin1(row.iconBase), action});
        names << name;
    }
    mRenderWorldWindow->SetToolButtonNameList(names);
    // The 3D window's own tools join the map, so doAction and hideToolWidget treat them and
    // mirrAct as one exclusive group. An equal key would replace the entry made above.
    const QMap<QString, UIResources::ActionIconPath>& viewTools = mRenderWorldWindow->getLightActionMap();
    for (auto it = viewTools.cbegin(); it != viewTools.cend(); ++it)
        mToolActionMap.insert(it.key(), it.value());

    mAboutAct = newAction(QString(), &ModelMainWindow::aboutUs);
    mFaceGenAct = newAction(QString(), &ModelMainWindow::GenFaceMesh);
    mFaceGenAct->setIcon(QIcon(QStringLiteral(":/Platform/Icon/facegen.png")));
    // Needed because addToolButton builds the button's name from the data, here FaceGenButton.
    mFaceGenAct->setData(QStringLiteral("FaceGen"));
    mFaceGenAct->setObjectName(QStringLiteral("FaceGen"));
}

// A name missing from mActionMap would give a null action here, so the names must match the table.
// Titles stay empty until retranslateUi sets them.
void ModelMainWindow::createMenus()
{
    mFileMenu = menuBar()->addMenu(QString());
    mFileMenu->addAction(mActionMap.value(QStringLiteral("openAct")));
    mFileMenu->addAction(mOpenSceneAct);
    mFileMenu->addAction(mSaveSceneAct);
    mFileMenu->addAction(mActionMap.value(QStringLiteral("saveAsAct")));
    mFileMenu->addSeparator();
    mRecentMenu = mFileMenu->addMenu(QString());
    mRecentMenu->addActions(mRecentActs);
    mFileMenu->addSeparator();
    mFileMenu->addAction(mImportAct);
    mFileMenu->addAction(mExportAct);
    mFileMenu->addAction(mQuitAct);

    mEditMenu = menuBar()->addMenu(QString());
    mEditMenu->addAction(mDuplicateAct);
    mEditMenu->addAction(mDeleteSelectedAct);
    mEditMenu->addAction(mDeleteAllAct);
    mEditMenu->addAction(mActionMap.value(QStringLiteral("undoAct")));
    mEditMenu->addAction(mActionMap.value(QStringLiteral("redoAct")));

    mConfigureMenu = menuBar()->addMenu(QString());
    mMachineMenu = mConfigureMenu->addMenu(QString());
    mMachineMenu->addActions(mMachineActs);
    // A QMenu does not show the tool tips of its actions unless told to.
    mMachineMenu->setToolTipsVisible(true);
    mConfigureMenu->addAction(mCustomMachineAct);
    mConfigureMenu->addAction(mResinAct);
    // Two of the five languages are offered; a stored index of another one still loads it.
    mLanguageMenu = mConfigureMenu->addMenu(QString());
    mLanguageMenu->addAction(mLanguageActs.at(0));
    mLanguageMenu->addAction(mLanguageActs.at(1));
    mCameraMenu = mConfigureMenu->addMenu(QString());
    mCameraMenu->addActions(mCameraActs);

    mViewMenu = menuBar()->addMenu(QString());
    mViewMenu->addActions({mPreviewAct, mView2DAct, mParaPanelAct, mIslandCheckAct, mPickingInfoAct,
                           mWireFrameAct, mPointsAct});

    mHelpMenu = menuBar()->addMenu(QString());
    mHelpMenu->addAction(mAboutAct);
}

void ModelMainWindow::createToolBars()
{
    const auto newBar = [this](const QString& title) {
        auto* bar = new QToolBar(title, this);
        bar->setObjectName(title + QLatin1String("ToolBar"));
        bar->setIconSize(QSize(24, 24));
        bar->setFloatable(false);
        bar->setMovable(false);
        bar->setAllowedAreas(Qt::TopToolBarArea);
        return bar;
    };
    const QSize spacer(15, 15);

    mFileToolBar = newBar(tr("File"));
    // Buttons follow the table order: open, save as, undo and redo in this pass, then mirror,
    // hollow, punching, text and split in the advance pass. The groups are compared by their
    // characters, not by address.
    for (const ToolActionRow& row : kToolActions) {
        if (qstrcmp(row.group, "basic") == 0)
            addToolButton(mFileToolBar, mActionMap.value(QString::fromLatin1(row.name)), QString::fromLatin1(row.iconBase), spacer);
    }
    mFileToolBar->addSeparator();

    // The model commands share the File bar; the Model bar stays empty.
    mModelToolBar = newBar(tr("Model"));
    for (const ToolActionRow& row : kToolActions) {
        if (qstrcmp(row.group, "advance") == 0)
            addToolButton(mFileToolBar, mActionMap.value(QString::fromLatin1(row.name)), QString::fromLatin1(row.iconBase), spacer);
    }
    addToolButton(mFileToolBar, mFaceGenAct, QStringLiteral(":/Platform/Icon/facegen"), spacer);

    addToolBar(Qt::TopToolBarArea, mFileToolBar);
    addToolBar(Qt::TopToolBarArea, mModelToolBar);
}

// Puts a button and, after it, a gap of the spacer's size on the bar, which owns both. The action
// must not be null and needs its data set: openAct gives a button named openActButton.
void ModelMainWindow::addToolButton(QToolBar* bar, QAction* action, const QString& iconBase, const QSize& spacer)
{
    auto* gap = new QWidget(bar);
    gap->setFixedSize(spacer);
    auto* button = new QToolButton(bar);
    button->setObjectName(action->data().toString() + QLatin1String("Button"));
    button->setDefaultAction(action);
    // Both %1 marks take the same base: :/Platform/Icon/mirror gives mirror.png, and
    // mirror_press.png while checked. The style sheet follows the check state by itself, apart
    // from the icon doAction sets on the action.
    button->setStyleSheet(QStringLiteral("QToolButton{background: transparent; image: url(%1.png);}"
                                         "QToolButton:checked{background: transparent; image: url(%1_press.png);}")
                              .arg(iconBase));
    bar->addWidget(button);
    bar->addWidget(gap);
}

// Changes nothing but texts, so it can be run again at any time after the menus are made. Machine
// and language names are left as createActions set them.
void ModelMainWindow::retranslateUi()
{
    // tr looks the text up in the ModelMainWindow context, the same one the table's marks name;
    // with another context the translation would not be found.
    for (const ToolActionRow& row : kToolActions)
        mActionMap.value(QString::fromLatin1(row.name))->setText(tr(row.text));

    mOpenSceneAct->setText(tr("&Open Scene File"));
    mOpenSceneAct->setStatusTip(tr("Open Local Scene File(*.scene)"));
    mSaveSceneAct->setText(tr("&Save Scene File"));
    mSaveSceneAct->setStatusTip(tr("Save Scene File(*.scene)"));
    for (int i = 0; i < mCameraActs.size(); ++i)
        mCameraActs.at(i)->setText(tr("Camera %1").arg(i + 1));
    mImportAct->setText(tr("&Import..."));
    mImportAct->setStatusTip(tr("Import configuration file(*.conf)"));
    mExportAct->setText(tr("&Export..."));
    mExportAct->setStatusTip(tr("Export configuration file(*.conf)"));
    mQuitAct->setText(tr("&Quit"));
    mQuitAct->setStatusTip(tr("Exit Program"));
    mDuplicateAct->setText(tr("Duplicate Selected"));
    mDeleteSelectedAct->setText(tr("Delete Selected"));
    mDeleteAllAct->setText(tr("Delete All Models"));
    mPreviewAct->setText(tr("&Preview Image"));
    mView2DAct->setText(tr("2D View"));
    mParaPanelAct->setText(tr("Para Settings"));
    mIslandCheckAct->setText(tr("&Check Land"));
    mPickingInfoAct->setText(tr("Picking Information"));
    mWireFrameAct->setText(tr("WireFrame Render"));
    mPointsAct->setText(tr("Points Render"));
    mCustomMachineAct->setText(tr("Custom Machine"));
    mResinAct->setText(tr("&Resin Book"));
    mAboutAct->setText(tr("&About Us"));
    mAboutAct->setStatusTip(tr("About Us"));

    mFileMenu->setTitle(tr("&File"));
    mEditMenu->setTitle(tr("&Edit"));
    mConfigureMenu->setTitle(tr("&Configure"));
    mViewMenu->setTitle(tr("&View"));
    mHelpMenu->setTitle(tr("&Help"));
    mRecentMenu->setTitle(tr("&Open Recent"));
    mLanguageMenu->setTitle(tr("Languages"));
    mCameraMenu->setTitle(tr("&Camera Type"));
    mMachineMenu->setTitle(tr("&Machine Type"));
}

// The stack has already done the undo when this runs. Its action rewrites its own text whenever
// the stack's undo text changes, so the translated table text is put back here.
void ModelMainWindow::undoAction()
{
    retranslateUi();
}

// Counterpart of undoAction: the redo is done, only the texts are restored.
void ModelMainWindow::redoAction()
{
    retranslateUi();
}

void ModelMainWindow::exitProgram()
{
    QCoreApplication::quit();
}

// Moves a path to the front or adds it there. Removing it first keeps each path once: A, B, C with
// B opened again becomes B, A, C. Paths are compared as exact strings. The shortened list also
// goes to the project, so both hold the same one.
void ModelMainWindow::addRecentFile(const QString& path)
{
    mRecentFiles.removeAll(path);
    mRecentFiles.prepend(path);
    while (mRecentFiles.size() > mMaxRecentFiles)
        mRecentFiles.removeLast();
    mProject->SetRecentFiles(mRecentFiles);
    updateRecentFileActions();
}

// With three paths the first three actions show them and the rest are hidden. The text is the bare
// file name, the data the full path, which OpenRecent hands to ProcessFile.
void ModelMainWindow::updateRecentFileActions()
{
    // importFile can replace the list with one of another length, so the cap is applied here
    // again.
    const int shown = qMin(mRecentFiles.size(), mMaxRecentFiles);
    for (int i = 0; i < mRecentActs.size(); ++i) {
        QAction* action = mRecentActs.at(i);
        if (i < shown) {
            action->setText(QFileInfo(mRecentFiles.at(i)).fileName());
            action->setData(mRecentFiles.at(i));
        }
        action->setVisible(i < shown);
    }
}
