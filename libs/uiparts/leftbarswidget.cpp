/*
 * Turns a table of five actions into the buttons of the form and scales the bar to the height of
 * the view. Triggering an action either reaches actionTriggered, which emits the action's name, or
 * emits doSlice directly. The table, the button array in createActions and the index arithmetic in
 * getActionPoint share one order and must be changed together. FitWorldView alters the spacer
 * height that getActionPoint later reads.
 */
#include "leftbarswidget.h"

#include "leftbarswidget_p.h"
#include "styledbackground_p.h"

#include <QAction>
#include <QEvent>
#include <QPainter>

#include <iterator>

namespace {

// The icon path has no suffix: createActions adds ".png" for the icon, while the light-action map
// keeps the bare path. The member may be a slot or a signal, which lets the slice row forward
// straight to doSlice.
struct ActionRow {
    QString name;
    bool checkable;
    QString iconPath;
    QKeySequence shortcut;
    void (LeftBarsWidget::*member)();
};

// Built when the library loads; the row order is the order of the bar's buttons.
const ActionRow kActionTable[] = {
    {QStringLiteral("movAct"), true, QStringLiteral(":/Platform/Icon/move"), QKeySequence(), &LeftBarsWidget::actionTriggered},
    {QStringLiteral("rotAct"), true, QStringLiteral(":/Platform/Icon/rotate"), QKeySequence(), &LeftBarsWidget::actionTriggered},
    {QStringLiteral("scaleAct"), true, QStringLiteral(":/Platform/Icon/scale"), QKeySequence(), &LeftBarsWidget::actionTriggered},
    {QStringLiteral("layoutAct"), true, QStringLiteral(":/Platform/Icon/layout"), QKeySequence(), &LeftBarsWidget::actionTriggered},
    {QStringLiteral("sliceAct"), true, QStringLiteral(":/Platform/Icon/slice"), QKeySequence(Qt::ALT | Qt::Key_S), &LeftBarsWidget::doSlice},
};

const QString kBackground = QStringLiteral(":/Platform/Icon/LeftToolBarsBackground.png");
constexpr int kBackgroundWidth = 80;
constexpr int kBackgroundHeight = 420;
// The view height from which the bar is shown at its full size.
constexpr int kFullSizeViewHeight = kBackgroundHeight + 228;

} // namespace

LeftBarsWidget::LeftBarsWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::LeftBarsWidget)
{
    ui->setupUi(this);
    createActions();
}

// The actions are created without a parent, so they are deleted here. The form object is a plain
// struct of pointers; its buttons are children of this widget and go with it.
LeftBarsWidget::~LeftBarsWidget()
{
    qDeleteAll(m_actions);
    delete ui;
}

// Appends to m_actions, so it is meant to run once, from the constructor, after setupUi has
// created the buttons.
void LeftBarsWidget::createActions()
{
    QToolButton* const buttons[] = {ui->moveButton, ui->rotateButton, ui->scaleButton, ui->layoutButton, ui->sliceButton};
    for (int i = 0; i < int(std::size(kActionTable)); ++i) {
        const ActionRow& row = kActionTable[i];
        auto* action = new QAction;
        action->setData(row.name);
        action->setObjectName(action->data().toString());
        action->setIcon(QIcon(row.iconPath + QStringLiteral(".png")));
        action->setCheckable(row.checkable);
        action->setShortcut(row.shortcut);
        connect(action, &QAction::triggered, this, row.member);
        if (row.checkable)
            m_lightActionMap.insert(row.name, UIResources::ActionIconPath{row.iconPath, action});
        m_actions.append(action);
        buttons[i]->setDefaultAction(action);
    }
    // Has to follow setDefaultAction, which copies the action's text and tooltip onto the button
    // and would overwrite the ones set here.
    retranslateUi();
}

void LeftBarsWidget::retranslateUi()
{
    ui->retranslateUi(this);
    ui->moveButton->setToolTip(tr("move selected"));
    ui->rotateButton->setToolTip(tr("rotate selected"));
    ui->scaleButton->setToolTip(tr("scale selected"));
    ui->layoutButton->setToolTip(tr("layout models"));
    ui->sliceButton->setToolTip(tr("slice"));
}

QMap<QString, UIResources::ActionIconPath>& LeftBarsWidget::getLightActionMap() { return m_lightActionMap; }

// Divides the height without the spacer into five equal steps. At height 420 with a spacer of 20 a
// step is 80, so "scaleAct", at index 2, gives y 161. An unknown name ends with index 5, one step
// past the last button.
QPoint LeftBarsWidget::getActionPoint(QString actionName)
{
    int index = 0;
    while (index < m_actions.size() && m_actions.at(index)->data().toString() != actionName)
        ++index;
    const int step = (height() - ui->verticalSpacer->sizeHint().height()) / 5;
    return QPoint(0, step * index + 1);
}

void LeftBarsWidget::FitWorldView(const QSize& viewSize)
{
    const int v = viewSize.height();
    int y = 128;
    int width = kBackgroundWidth;
    int height = kBackgroundHeight;
    int spacerHeight = 20;
    // Between 420 and 648 everything shrinks in proportion: a view 486 high gives 0.75, hence y
    // 96, size 60 by 315 and spacer 15.
    if (v < kFullSizeViewHeight && v > kBackgroundHeight) {
        const float s = float(v) / float(kFullSizeViewHeight);
        y = int(s * 128);
        width = int(kBackgroundWidth * s);
        height = int(kBackgroundHeight * s);
        spacerHeight = int(s * 20);
    } else if (v <= kBackgroundHeight) {
        // Below that the size stays at 65 percent, 52 by 273, and only y still varies: a view 300
        // high gives 59, while 281 or less gives 12.
        y = v > kBackgroundHeight * 0.67 ? int(float(v) / float(kFullSizeViewHeight) * 128) : 12;
        width = int(kBackgroundWidth * 0.65);
        height = int(kBackgroundHeight * 0.65);
        spacerHeight = 13;
    }
    ui->verticalSpacer->changeSize(20, spacerHeight, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A spacer does not tell its layout about changeSize; without this the layout would go on
    // using the old cached height.
    ui->verticalLayout->invalidate();
    setGeometry(0, y, width, height);
}

void LeftBarsWidget::actionTriggered()
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        emit doAction(action->data().toString());
}

void LeftBarsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap background(kBackground);
    // Keeping the aspect ratio fits the picture inside the bar, so it may leave a strip free on
    // one side. The styled background is painted over it.
    painter.drawPixmap(0, 0, background.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    drawStyledBackground(this, painter);
}

void LeftBarsWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
