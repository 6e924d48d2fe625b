/*
 * Lays out the supports page: the shape editor, the three manual tools and the automatic support
 * editor, one below the other in a scroll area. The page keeps the current tool in m_uiMode, and a
 * tool click passes through selectTool, which updates the buttons, the mode and the automatic
 * editor before announcing the change. Shape and parameter records are not stored here; they go
 * straight to the two editors, and the editors' signals are passed on. The constructor creates the
 * layouts, then the editors in initUI, and connects them last.
 */
#include "tabsupports.h"

#include "arrowtoolbutton.h"
#include "autosupportparaedit_p.h"
#include "formparts_p.h"
#include "formteardown.h"
#include "supportshapeedit_p.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using FormParts::named;
using FormParts::line;

namespace {

// A section header with its reset button at the right.
QHBoxLayout* headerRow(QWidget* parent, ArrowToolButton*& header, const char* headerName, QPushButton** reset,
                       const char* resetName)
{
    // The row has no parent yet; the addLayout call of the caller takes ownership of it.
    auto* row = new QHBoxLayout;
    header = named<ArrowToolButton>(parent, headerName);
    header->setMinimumHeight(32);
    row->addWidget(header);
    row->addStretch();
    // A null reset gives a header without a button, and resetName is then not read. Otherwise the
    // new button is returned through the pointer.
    if (reset) {
        *reset = named<QPushButton>(parent, resetName);
        row->addWidget(*reset);
    }
    return row;
}

const char* const kManualStyle = "background: transparent; min-height: 32px; color: rgb(255, 255, 255); font: bold 14px;";

} // namespace

TabSupports::TabSupports(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TabSupports"));
    auto* tabLayout = new QVBoxLayout(this);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = named<QScrollArea>(this, "supportScrollArea");
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    auto* content = named<QWidget>(m_scrollArea, "supportScrollAreaContent");
    auto* rows = new QVBoxLayout(content);
    rows->setObjectName(QStringLiteral("verticalLayout_4"));
    rows->setContentsMargins(0, 0, 0, 0);

    // headerRow assigns m_shapeHeader and m_shapeReset, which initUI and initConnects use later,
    // so this has to come before both.
    rows->addLayout(headerRow(content, m_shapeHeader, "supportShapeEditButton", &m_shapeReset, "supportShapeResetButton"));
    rows->addWidget(line(content, "shapeEditLine"));
    m_shapeLayout = new QVBoxLayout;
    m_shapeLayout->setObjectName(QStringLiteral("supportShapeEditLayout"));
    rows->addLayout(m_shapeLayout);

    auto* manualRow = new QHBoxLayout;
    // A plain tool button with no widget bound to it, unlike the two ArrowToolButton headers, so
    // the tools below do not collapse.
    m_manualHeader = named<QToolButton>(content, "manualSupportButton");
    m_manualHeader->setMinimumHeight(32);
    manualRow->addWidget(m_manualHeader);
    manualRow->addStretch();
    rows->addLayout(manualRow);
    rows->addWidget(line(content, "line_3"));
    auto* tools = new QHBoxLayout;
    tools->setSpacing(0);
    tools->setContentsMargins(9, 0, 9, 0);
    m_add = named<QPushButton>(content, "addButton");
    m_del = named<QPushButton>(content, "delButton");
    m_edit = named<QPushButton>(content, "editButton");
    for (QPushButton* tool : {m_add, m_del, m_edit})
        tools->addWidget(tool);
    rows->addLayout(tools);

    rows->addLayout(headerRow(content, m_autoHeader, "autoSupportParaButton", &m_autoReset, "autoSupportParaResetButton"));
    rows->addWidget(line(content, "line_4"));
    m_autoLayout = new QVBoxLayout;
    m_autoLayout->setObjectName(QStringLiteral("autoSupportParaEditLayout"));
    rows->addLayout(m_autoLayout);
    auto* removeRow = new QHBoxLayout;
    removeRow->setContentsMargins(9, 0, 9, 0);
    m_removeAll = named<QPushButton>(content, "removeAllButton");
    removeRow->addWidget(m_removeAll);
    rows->addLayout(removeRow);
    // Takes the spare height so the sections stay together at the top.
    rows->addStretch();
    m_scrollArea->setWidget(content);
    tabLayout->addWidget(m_scrollArea);

    // initConnects needs the two editors that initUI creates, and retranslateUi needs the headers,
    // so this order matters.
    initUI();
    initConnects();
    retranslateUi();
}

TabSupports::~TabSupports() { silenceForTeardown(this); }

void TabSupports::createSupportWidgets()
{
    m_shapeEdit = new SupportShapeEdit(this);
    // Adding the editor to this layout moves it under the scrolled content, although it was
    // created with the page as parent.
    m_shapeLayout->addWidget(m_shapeEdit);
    m_shapeHeader->BindWidget(m_shapeEdit, tr("Shape Edit"));
    m_shapeHeader->click();
}

void TabSupports::createAutoSupportWidgets()
{
    m_autoEdit = new AutoSupportParaEdit(this);
    m_autoLayout->addWidget(m_autoEdit);
    m_autoHeader->BindWidget(m_autoEdit, tr("Automatic Support"));
    m_autoHeader->click();
}

void TabSupports::initUI()
{
    createSupportWidgets();
    createAutoSupportWidgets();
    for (QPushButton* tool : {m_add, m_del, m_edit})
        tool->setCheckable(true);
    m_manualHeader->setStyleSheet(QString::fromLatin1(kManualStyle));
    // The start tool is set directly instead of through selectTool, so no ChangeUIMode is emitted
    // during construction. A listener that needs the start mode reads it with getUiMode.
    m_add->setChecked(true);
    m_uiMode = QStringLiteral("SupportAdd");
}

void TabSupports::initConnects()
{
    connect(m_add, &QPushButton::clicked, this, &TabSupports::SetToolSupportAdd);
    connect(m_del, &QPushButton::clicked, this, &TabSupports::SetToolSupportDelete);
    connect(m_edit, &QPushButton::clicked, this, &TabSupports::SetToolSupportModify);
    connect(m_removeAll, &QPushButton::clicked, this, &TabSupports::RemoveAllSupports);
    // The reset buttons are tied to this page, not to the editors. The editors show other values
    // only when SetSupportShape or SetAutoSupportPara is called.
    connect(m_shapeReset, &QPushButton::clicked, this, &TabSupports::resetSupportShapePara);
    connect(m_autoReset, &QPushButton::clicked, this, &TabSupports::resetAutoSupportPara);
    connect(m_shapeEdit, &SupportShapeEdit::SupportShapeChanged, this, &TabSupports::SupportShapeChanged);
    connect(m_shapeEdit, &SupportShapeEdit::ChangeSupportShape, this, &TabSupports::ChangeSupportShape);
    connect(m_autoEdit, &AutoSupportParaEdit::AutoSupport, this, &TabSupports::AutoSupports);
    connect(m_autoEdit, &AutoSupportParaEdit::ChangeAutoSupportPara, this, &TabSupports::ChangeAutoSupportPara);
}

void TabSupports::retranslateUi()
{
    m_shapeHeader->setText(tr("Shape Edit"));
    m_manualHeader->setText(tr("Manual Support"));
    m_add->setText(tr("Add"));
    m_del->setText(tr("Delete"));
    m_edit->setText(tr("Edit"));
    m_autoHeader->setText(tr("Automatic Support"));
    m_removeAll->setText(tr("Remove all supports"));
}

// Makes one tool current. From Add, a click on Delete leaves only m_del checked, stores
// "SupportDel", tells the automatic editor and emits ChangeUIMode once. setChecked emits no
// clicked, so the loop does not call back into the tool slots.
void TabSupports::selectTool(QPushButton* button, const QString& mode)
{
    // A click on the checked tool unchecks it first; exactly one tool stays checked.
    for (QPushButton* tool : {m_add, m_del, m_edit})
        tool->setChecked(tool == button);
    // Tested after the loop, because a click on the current tool has just unchecked it and it must
    // be checked again even though the mode stays.
    if (m_uiMode == mode)
        return;
    // Stored before the signal goes out, so a receiver that calls getUiMode already gets the new
    // mode.
    m_uiMode = mode;
    // Removing all supports is blocked only while editing; leaving that mode enables the button
    // again.
    m_removeAll->setEnabled(mode != QLatin1String("SupportEdit"));
    m_autoEdit->setUiMode(mode);
    emit ChangeUIMode(mode);
}

void TabSupports::SetToolSupportAdd() { selectTool(m_add, QStringLiteral("SupportAdd")); }

void TabSupports::SetToolSupportDelete()
{
    // The mode changes first, so ChangeUIMode arrives before the delete request. A second click on
    // Delete changes no mode but still emits DeleteSelectedSupports, so the button also works as a
    // command on the current selection.
    selectTool(m_del, QStringLiteral("SupportDel"));
    emit DeleteSelectedSupports();
}

void TabSupports::SetToolSupportModify() { selectTool(m_edit, QStringLiteral("SupportEdit")); }

void TabSupports::SetSupportShape(const SupportShapePara& shape) { m_shapeEdit->setSupportShape(shape); }

void TabSupports::SetAutoSupportPara(const AutoSupportParameter& para) { m_autoEdit->setAutoSupportPara(para); }

// Loads both editors in one call, so after a change of machine the shape and the automatic
// parameters come from the same pair of records.
void TabSupports::machineTypeSwitched(const SupportShapePara& shape, const AutoSupportParameter& para)
{
    SetSupportShape(shape);
    SetAutoSupportPara(para);
}

QString TabSupports::getUiMode() const { return m_uiMode; }

void TabSupports::paintEvent(QPaintEvent*) { FormParts::paintStyledBackground(this); }

void TabSupports::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends LanguageChange when a translator is installed or removed; the texts set in code
    // have to be looked up again then.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
