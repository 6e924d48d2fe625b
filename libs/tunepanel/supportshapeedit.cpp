/*
 * Keeps one working support record, m_shape, in step with four page forms and a painted preview. A
 * record comes in through setSupportShape, which fills the pages, checks the matching radio
 * silently and repaints. An edit goes the other way: a page's signal replaces one sub-record of
 * m_shape, then announceEdit repaints and sends the whole record. A preset radio changes neither
 * m_shape nor the pages; it emits its index, and the form follows once setSupportShape is called.
 * Buttons, actions, pages and page names are matched by index, so their orders have to agree.
 */
#include "supportshapeedit_p.h"

#include "formparts_p.h"
#include "formteardown.h"
#include "shapepages_p.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kPageButtonStyle = QStringLiteral(
    "background: rgb(40, 40, 40); border:none; min-height: 24px; color: rgb(255, 255, 255); font: 10pt;");
const QString kCurrentPageButtonStyle = QStringLiteral(
    "background: rgb(100,100,100);border:none; min-height: 24px; color: rgb( 18, 237, 237); font: 10pt;");

constexpr int kPreviewSize = 110;

// A band of the silhouette: half width a at the top edge y0 and b at the bottom edge y1.
QPolygonF band(double cx, double y0, double a, double y1, double b)
{
    // The points run clockwise from the top centre, down the right side and back up the left,
    // mirrored about cx. With cx 55, a 1.2 and b 4.8 the top edge spans 53.8 to 56.2 and the
    // bottom edge 50.2 to 59.8.
    return QPolygonF() << QPointF(cx, y0) << QPointF(cx + a, y0) << QPointF(cx + b, y1) << QPointF(cx, y1)
                       << QPointF(cx - b, y1) << QPointF(cx - a, y0);
}

// A half width from a damaged record (NaN, 1e30) must reach neither the rasteriser nor an int:
// past the image edge everything is clipped anyway.
double onImage(double halfWidth, double limit)
{
    // The finite test comes first because a comparison with NaN gives qBound no usable order. With
    // a limit of 110, 1e30 becomes 110, while NaN and infinity become 0.
    return std::isfinite(halfWidth) ? qBound(-limit, halfWidth, limit) : 0.0;
}

} // namespace

SupportShapeEdit::SupportShapeEdit(QWidget* parent)
    : QWidget(parent)
    , m_preview(kPreviewSize, kPreviewSize, QImage::Format_ARGB32)
{
    setObjectName(QStringLiteral("SupportShapeEdit"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* presetRow = new QHBoxLayout;
    m_shapeLabel = new QLabel(this);
    m_shapeLabel->setObjectName(QStringLiteral("supportShapeLabel"));
    m_shapeLabel->setMinimumSize(kPreviewSize, kPreviewSize);
    presetRow->addWidget(m_shapeLabel);
    auto* radios = new QVBoxLayout;
    // The three radios share this widget as parent, and Qt makes sibling radio buttons exclusive
    // by default, so no button group is needed.
    m_light = new QRadioButton(this);
    m_light->setObjectName(QStringLiteral("lightRadioButton"));
    m_medium = new QRadioButton(this);
    m_medium->setObjectName(QStringLiteral("mediumRadioButton"));
    m_heavy = new QRadioButton(this);
    m_heavy->setObjectName(QStringLiteral("heavyRadioButton"));
    for (QRadioButton* radio : {m_light, m_medium, m_heavy})
        radios->addWidget(radio);
    presetRow->addLayout(radios);
    layout->addLayout(presetRow);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    // The order of these names fixes the index that the actions, the stacked pages and the texts
    // in retranslateUi use.
    for (const char* name : {"topButton", "midButton", "bottomButton", "raftButton"}) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttonRow->addWidget(button);
        m_pageButtons.append(button);
    }
    layout->addLayout(buttonRow);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    m_top = new TopShapePage(m_pages);
    m_top->setObjectName(QStringLiteral("topShapePage"));
    m_mid = new MidShapePage(m_pages);
    m_mid->setObjectName(QStringLiteral("midShapePage"));
    m_bottom = new BottomShapePage(m_pages);
    m_bottom->setObjectName(QStringLiteral("bottomShapePage"));
    m_raft = new RaftShapePage(m_pages);
    m_raft->setObjectName(QStringLiteral("raftShapePage"));
    for (QWidget* page : std::initializer_list<QWidget*>{m_top, m_mid, m_bottom, m_raft})
        m_pages->addWidget(page);
    layout->addWidget(m_pages);

    m_light->setChecked(true);
    for (int i = 0; i < m_pageButtons.size(); ++i) {
        auto* action = new QAction(this);
        action->setData(i);
        connect(action, &QAction::triggered, this, &SupportShapeEdit::onChangeShape);
        // A button with a default action takes its text from the action and triggers it when
        // clicked, which is why retranslateUi sets only the action texts.
        m_pageButtons.at(i)->setDefaultAction(action);
        m_pageButtons.at(i)->setStyleSheet(kPageButtonStyle);
        m_pageActions.append(action);
    }
    m_pageButtons.first()->setStyleSheet(kCurrentPageButtonStyle);
    m_pages->setCurrentIndex(0);

    // Moves the check from Light to Medium and paints the first preview. It runs before the
    // connections below, so nothing emitted while the pages are filled reaches the slots of this
    // class.
    setSupportShape(SupportShapeStructArray[SupportShapePara::Medium]);

    connect(m_light, &QRadioButton::toggled, this, &SupportShapeEdit::ToggleLightRadio);
    connect(m_medium, &QRadioButton::toggled, this, &SupportShapeEdit::ToggleMediumRadio);
    connect(m_heavy, &QRadioButton::toggled, this, &SupportShapeEdit::ToggleHeavyRadio);
    connect(m_top, &TopShapePage::TopShapeChanged, this, &SupportShapeEdit::TopShapeChanged);
    connect(m_mid, &MidShapePage::MidShapeParaChanged, this, &SupportShapeEdit::MidShapeParaChanged);
    connect(m_bottom, &BottomShapePage::BottShapeParaChanged, this, &SupportShapeEdit::BottShapeParaChanged);
    connect(m_raft, &RaftShapePage::RaftShapeParaChanged, this, &SupportShapeEdit::RaftShapeParaChanged);
    retranslateUi();
}

SupportShapeEdit::~SupportShapeEdit() { silenceForTeardown(this); }

void SupportShapeEdit::setSupportShape(const SupportShapePara& shape)
{
    m_top->setShapePara(shape.top);
    m_mid->setShapePara(shape.mid);
    m_bottom->setShapePara(shape.bott);
    m_raft->setShapePara(shape.raft);
    // Stored after the pages are filled and before drawSupportShape, which reads only m_shape.
    m_shape = shape;
    // Checking one radio unchecks the others of the group; unchecking says nothing.
    QRadioButton* const radios[] = {m_light, m_medium, m_heavy};
    // A type outside 0 to 2 would index past the array. Such a record leaves the radios as they
    // are, while pages and preview still show it.
    if (shape.shapeType >= 0 && shape.shapeType < 3) {
        // Without the blocker the toggled signal would announce this preset as if the user had
        // chosen it.
        const QSignalBlocker blocker(radios[shape.shapeType]);
        radios[shape.shapeType]->setChecked(true);
    }
    drawSupportShape();
}

void SupportShapeEdit::ToggleLightRadio(bool checked)
{
    // Going from Light to Heavy toggles two radios, one to false and one to true. Testing checked
    // leaves a single signal, carrying 2.
    if (checked)
        emit SupportShapeChanged(SupportShapePara::Light);
}

void SupportShapeEdit::ToggleMediumRadio(bool checked)
{
    if (checked)
        emit SupportShapeChanged(SupportShapePara::Medium);
}

void SupportShapeEdit::ToggleHeavyRadio(bool checked)
{
    if (checked)
        emit SupportShapeChanged(SupportShapePara::Heavy);
}

void SupportShapeEdit::onChangeShape()
{
    // sender() is null when the slot is called directly instead of through a signal; the page then
    // stays as it is.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    for (QToolButton* button : qAsConst(m_pageButtons))
        button->setStyleSheet(button->defaultAction() == action ? kCurrentPageButtonStyle : kPageButtonStyle);
    m_pages->setCurrentIndex(action->data().toInt());
}

// Repaints the whole preview from m_shape and hands a copy to the label. The Medium preset gives t
// = 9.6, m = 4.8 and b = 48, all within the 55 pixels on each side of the centre.
void SupportShapeEdit::drawSupportShape()
{
    const double w = m_preview.width();
    const double h = m_preview.height();
    const double cx = w * 0.5;
    const double y0 = 5;
    // 16 pixels per millimetre of radius for the top, 8 for the column and the base.
    const double t = onImage(m_shape.top.diameter * 0.5 * 16, 4 * w);
    // The top is drawn with t * 0.5 at its lower edge, so equal diameters meet the column without
    // a step: 1.2 mm gives 4.8 pixels for both.
    const double m = onImage(m_shape.mid.diameter * 0.5 * 16 * 0.5, w);
    const double b = onImage(m_shape.bott.diameter * 0.5 * 16 * 0.5, w);
    const double y1 = y0 + h * 0.17;
    const double y2 = y1 + h * 0.615;
    // At a height of 110 the bands have their edges at 5, 23.7, 91.35 and 104, each starting where
    // the one above ends.
    const double y3 = y2 + h * 0.115;

    // A new QImage has undefined pixels and later calls find the previous drawing, so the fill has
    // to come before any shape.
    m_preview.fill(QColor(83, 83, 83));
    QPainter painter(&m_preview);
    const QColor cyan(18, 237, 237);
    painter.setBrush(cyan);
    painter.setPen(cyan);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.drawPolygon(band(cx, y0, t * 0.125, y1, t * 0.5), Qt::OddEvenFill);
    // The contact depth is shown as a line across the full image, measured down from the tip: 0.4
    // mm lands at 5 + 6.4 = 11.4, drawn at row 11.
    const double depth = y0 + m_shape.top.contactDepth * 16;
    // The range is tested before the conversion to int, which is undefined for values that do not
    // fit. NaN fails both comparisons, so no line is drawn for it.
    if (depth > -1 && depth < h)
        painter.drawLine(int(cx - w * 0.5), int(depth), int(cx + w * 0.5), int(depth));
    painter.drawPolygon(band(cx, y1, m, y2, m), Qt::OddEvenFill);
    painter.drawPolygon(band(cx, y2, b, y3, b), Qt::OddEvenFill);
    // Painting ends before the image is converted, so the pixmap gets the finished drawing.
    painter.end();
    m_shapeLabel->clear();
    m_shapeLabel->setPixmap(QPixmap::fromImage(m_preview));
}

void SupportShapeEdit::TopShapeChanged(const TopSupportShape& top)
{
    // Only the sub-record is replaced. shapeType and typeName stay, so the receiver of
    // ChangeSupportShape can tell which preset was edited.
    m_shape.top = top;
    announceEdit();
}

void SupportShapeEdit::MidShapeParaChanged(const MidSupportShape& para)
{
    m_shape.mid = para;
    announceEdit();
}

void SupportShapeEdit::BottShapeParaChanged(const BottSupportShape& bottpara)
{
    m_shape.bott = bottpara;
    announceEdit();
}

void SupportShapeEdit::RaftShapeParaChanged(const RaftSupportShape& para)
{
    m_shape.raft = para;
    announceEdit();
}

void SupportShapeEdit::announceEdit()
{
    drawSupportShape();
    emit ChangeSupportShape(m_shape);
}

void SupportShapeEdit::retranslateUi()
{
    m_light->setText(tr("Light"));
    m_medium->setText(tr("Medium"));
    m_heavy->setText(tr("Heavy"));
    // QT_TR_NOOP only marks the words for the translation tools; the lookup happens in the tr call
    // below, at each language change.
    const char* const pages[] = {QT_TR_NOOP("Top"), QT_TR_NOOP("Mid"), QT_TR_NOOP("Bottom"), QT_TR_NOOP("Raft")};
    for (int i = 0; i < m_pageActions.size(); ++i)
        m_pageActions.at(i)->setText(tr(pages[i]));
}

void SupportShapeEdit::paintEvent(QPaintEvent*) { FormParts::paintStyledBackground(this); }

void SupportShapeEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
