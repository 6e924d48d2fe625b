/*
 * Builds the panel from two tab buttons over a page stack, styles it and joins it to its
 * surroundings. The tab index is the shared key: 0 or 1 picks the page, the button, the action and
 * the icon path, so these orders must agree. A click triggers the tab's QAction, whose signal runs
 * OnChangeTab; that switches the page, emits the mouse mode and then redraws both tabs. Page
 * signals are chained straight to panel signals, and the setters forward to a page without
 * touching the stack.
 */
#include "tabtoolwidget.h"

#include "formparts_p.h"
#include "formteardown.h"
#include "tabsettings.h"
#include "tabsupports.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by tab: settings, supports.
const QString kTabIcons[] = {QStringLiteral(":/Platform/Icon/Settings"), QStringLiteral(":/Platform/Icon/Supports")};
// Indexed by selection: a tab that is not shown, the tab that is.
const QString kTabStyles[] = {QStringLiteral("background: rgb(129, 131, 130); border: none"),
                              QStringLiteral("background: rgb(83, 83, 83); border: none")};

// The rules find widgets by object name, so names such as toolWidget and settingPage are part of
// the styling: renaming one in code silently drops its rules. The reset buttons are addressed with
// two ids so that they outrank the general QPushButton rules, which have one id and a type and
// would otherwise give them a visible border.
const char* const kPanelStyle =
    "QScrollArea, #toolWidget, #toolWidget #settingPage, #TabSupports, #supportScrollAreaContent"
    "{background: rgb(83, 83, 83);}\n"
    "#toolWidget QWidget:disabled{background: rgb(128, 128, 128);}\n"
    "#preferGroupBox{color: white; font: 10pt;}\n"
    "#toolWidget QLabel{background: rgb(83, 83, 83); selection-background-color: rgb(18, 237, 237);"
    " color: white; font: 10pt;}\n"
    "#toolWidget QListView{background: rgb(83, 83, 83); color: white; font: 10pt;}\n"
    "#toolWidget QListView::item:hover{background: rgb(18, 237, 237); color: white;}\n"
    "#supportScrollAreaContent QPushButton{color: white; background: rgb(83, 83, 83);"
    " border: 2px solid #8f8f91; border-radius: 6px; font: 10pt; min-height: 24px;}\n"
    "#supportScrollAreaContent QPushButton:hover{background: rgb(100, 100, 100); border-color: rgb(100, 100, 100);}\n"
    "#supportScrollAreaContent QPushButton:checked, #supportScrollAreaContent QPushButton:pressed"
    "{background: rgb(18, 237, 237); border-color: rgb(18, 237, 237);}\n"
    "#supportScrollAreaContent QLabel, QRadioButton{color: white; background: rgb(83, 83, 83); font: 10pt;}\n"
    "#supportScrollAreaContent QToolButton{min-height: 32px; border: none; color: white;"
    " background: transparent; font: bold 14pt;}\n"
    "#supportShapeEditButton:hover, #autoSupportParaButton:hover{background: rgb(18, 237, 237);}\n"
    "#supportScrollAreaContent #supportShapeResetButton, #supportScrollAreaContent #autoSupportParaResetButton"
    "{image: url(:/Platform/Icon/reset_fresh.png); background: rgb(83, 83, 83); border: none;}\n"
    "#supportScrollAreaContent #supportShapeResetButton:pressed,"
    " #supportScrollAreaContent #autoSupportParaResetButton:pressed"
    "{border: 2px solid rgb(83, 83, 83); border-radius: 2px;}";

// The Expanding width lets the two tabs share the row, while the height stays at the button's size
// hint.
QToolButton* tabButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setIconSize(QSize(32, 32));
    return button;
}

} // namespace

TabToolWidget::TabToolWidget(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TabToolWidget"));
    resize(328, 611);
    setMinimumWidth(286);
    setMaximumWidth(436);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QHBoxLayout;
    tabs->setObjectName(QStringLiteral("horizontalLayout"));
    tabs->setSpacing(0);
    m_settingButton = tabButton(this, "settingButton");
    m_supportsButton = tabButton(this, "supportsButton");
    tabs->addWidget(m_settingButton);
    tabs->addWidget(m_supportsButton);
    layout->addLayout(tabs);
    auto* pages = new QHBoxLayout;
    pages->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("toolWidget"));
    m_settings = new TabSettings(m_stack);
    m_settings->setObjectName(QStringLiteral("settingPage"));
    m_supports = new TabSupports(m_stack);
    m_supports->setObjectName(QStringLiteral("supportsPage"));
    // Insertion order fixes the page index: settings is 0, supports is 1. The tab actions carry
    // the same numbers as their data.
    m_stack->addWidget(m_settings);
    m_stack->addWidget(m_supports);
    m_stack->setCurrentIndex(1);
    pages->addWidget(m_stack);
    layout->addLayout(pages);
    // Set once the pages exist: pages built under a styled parent would not take their own
    // style sheets on top of it.
    setStyleSheet(QString::fromLatin1(kPanelStyle));
    // The supports page was current while the style sheet was applied. The panel opens on
    // settings, in step with the selected look that tab 0 gets below.
    m_stack->setCurrentIndex(0);

    // Must keep the order of kTabIcons and of the pages, because the loop below uses the position
    // as the tab index.
    mTabButtons = {m_settingButton, m_supportsButton};
    for (int i = 0; i < mTabButtons.size(); ++i) {
        auto* action = new QAction(this);
        // OnChangeTab and its redraw loop read the tab index back from here.
        action->setData(i);
        connect(action, &QAction::triggered, this, &TabToolWidget::OnChangeTab);
        // The state is chosen by suffix: for i = 1 the path becomes
        // ":/Platform/Icon/Supports.png", and the selected tab uses "_light.png" instead.
        action->setIcon(QIcon(kTabIcons[i] + QStringLiteral(".png")));
        mTabActions.append(action);
        // From here on the button takes its icon from the action and triggers it when clicked, so
        // icons are changed on the action and style sheets on the button.
        mTabButtons.at(i)->setDefaultAction(action);
        mTabButtons.at(i)->setStyleSheet(kTabStyles[0]);
    }
    // No action has been triggered yet, so the first tab's selected look is set by hand. No mouse
    // mode is announced during construction.
    mTabActions.at(0)->setIcon(QIcon(kTabIcons[0] + QStringLiteral("_light.png")));
    mTabButtons.at(0)->setStyleSheet(kTabStyles[1]);

    connect(m_settings, &TabSettings::MachineSettingsChanged, this, &TabToolWidget::MachineSettingsChanged);
    // This signal hands on a non-const reference, so a receiver can change the record it is given.
    // That calls for direct connections, since queued ones work on copied arguments.
    connect(m_settings, &TabSettings::MachineSettingsReset, this, &TabToolWidget::MachineSettingsReset);
    connect(m_settings, &TabSettings::resinTypeChanged, this, &TabToolWidget::resinTypeChanged);
    connect(m_settings, &TabSettings::resinParaChanged, this, &TabToolWidget::resinParaChanged);
    connect(m_settings, &TabSettings::resinParaReset, this, &TabToolWidget::resinParaReset);
    connect(m_settings, &TabSettings::autoConfigParaChanged, this, &TabToolWidget::autoConfigParaChanged);
    connect(m_supports, &TabSupports::SupportShapeChanged, this, &TabToolWidget::SupportShapeChanged);
    connect(m_supports, &TabSupports::ChangeSupportShape, this, &TabToolWidget::ChangeSupportShape);
    connect(m_supports, &TabSupports::ChangeAutoSupportPara, this, &TabToolWidget::ChangeAutoSupportPara);
    connect(m_supports, &TabSupports::resetSupportShapePara, this, &TabToolWidget::resetSupportShapePara);
    connect(m_supports, &TabSupports::resetAutoSupportPara, this, &TabToolWidget::resetAutoSupportPara);
    connect(m_supports, &TabSupports::ChangeUIMode, this, &TabToolWidget::ChangeUIMode);
    connect(m_supports, &TabSupports::DeleteSelectedSupports, this, &TabToolWidget::DeleteSelectedSupports);
    // The one relay that changes the signal's name; the others go out under the name the page
    // uses.
    connect(m_supports, &TabSupports::RemoveAllSupports, this, &TabToolWidget::RemoveSeletedNodeAllSupports);
    connect(m_supports, &TabSupports::AutoSupports, this, &TabToolWidget::AutoSupports);
    retranslateUi();
}

// The pages and actions are still alive in this body and are deleted later by ~QWidget, so the
// search for children still finds them.
TabToolWidget::~TabToolWidget() { silenceForTeardown(this); }

void TabToolWidget::SetMachine(LcdMachine machine) { m_settings->SetMachine(machine); }

void TabToolWidget::SetResinPara(ResinPara para) { m_settings->SetResinPara(para); }

void TabToolWidget::SetAutoConfigPara(AutoConfigSlicePara para) { m_settings->SetAutoConfigPara(para); }

void TabToolWidget::SetResinTypeList(QStringList resinList) { m_settings->SetResinTypeList(resinList); }

void TabToolWidget::SetSupportShape(SupportShapePara shape) { m_supports->SetSupportShape(shape); }

void TabToolWidget::SetAutoSupportPara(AutoSupportParameter para) { m_supports->SetAutoSupportPara(para); }

// The tool setters leave the current tab as it is, so a tool can be set while the settings page is
// in front. A mode name the page emits leaves through the ChangeUIMode relay.
void TabToolWidget::SetToolSupportAdd() { m_supports->SetToolSupportAdd(); }

void TabToolWidget::SetToolSupportModify() { m_supports->SetToolSupportModify(); }

void TabToolWidget::SetToolSupportDelete() { m_supports->SetToolSupportDelete(); }

// Learns which tab was clicked from sender(), so it depends on being called through an action's
// signal. A click on supports reads index 1, asks that page for its tool, shows page 1 and emits
// the mode; the loop then gives tab 0 the plain icon and style 0, and tab 1 the light icon and
// style 1.
void TabToolWidget::OnChangeTab()
{
    QObject* source = sender();
    if (auto* action = qobject_cast<QAction*>(source); action && mTabActions.contains(action)) {
        const int i = action->data().toInt();
        const QString mode = i == 0 ? QStringLiteral("Normal") : m_supports->getUiMode();
        m_stack->setCurrentIndex(i);
        // Emitted after the page switch, so a directly connected receiver already finds the new
        // page in front. Clicking the current tab announces its mode again.
        emit ChangeUIMode(mode);
    }
    for (QToolButton* button : qAsConst(mTabButtons)) {
        QAction* action = button->defaultAction();
        const int index = action->data().toInt();
        const bool selected = action == source;
        action->setIcon(QIcon(kTabIcons[index] + (selected ? QStringLiteral("_light.png") : QStringLiteral(".png"))));
        button->setStyleSheet(kTabStyles[selected ? 1 : 0]);
    }
}

void TabToolWidget::retranslateUi() { setWindowTitle(tr("Form")); }

// Only the panel's own title is renewed here; Qt passes a language change on to child widgets, so
// each page gets its own event.
void TabToolWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// A QWidget subclass does not draw a style sheet background by itself, so it has to be painted
// here.
void TabToolWidget::paintEvent(QPaintEvent*) { FormParts::paintStyledBackground(this); }
