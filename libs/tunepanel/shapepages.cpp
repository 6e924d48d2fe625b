/*
 * Builds four forms from rows of spin boxes and choice boxes and keeps each form in step with one
 * record, m_para. A page constructor adds its rows, calls finish to set the texts, and only then
 * connects the widgets to its slots. Loading goes through setShapePara, which copies the record
 * and shows it with signals blocked; a user's edit runs the other way, through a slot that changes
 * one field of m_para and emits the whole record. The base class holds the untranslated texts, so
 * retranslate can set them again at any time.
 */
#include "shapepages_p.h"

#include "formteardown.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// These signals can have a QString overload as well, so the numeric one is named explicitly; a
// bare member address would then be ambiguous.
const auto kValueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
const auto kIndexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
}

// The context pointer is kept, not copied, so it must outlive the page; the pages pass string
// literals. It serves both as translation context and as object name.
ShapePageBase::ShapePageBase(const char* context, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_context(context)
{
    setObjectName(QString::fromLatin1(context));
    m_layout->setContentsMargins(9, 0, 9, 0);
    m_layout->setSpacing(6);
}

ShapePageBase::~ShapePageBase() { silenceForTeardown(this); }

// Rows appear in the order of the calls. The label stays blank here: its text is stored as a
// pointer, which must stay valid, and is translated in retranslate.
QDoubleSpinBox* ShapePageBase::addSpinBox(const char* labelName, const char* text, const char* boxName, double min,
                                          double max, double step)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(labelName));
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(QString::fromLatin1(boxName));
    // Set ahead of the range, because the box rounds its limits to this number of decimals.
    box->setDecimals(2);
    box->setRange(min, max);
    box->setSingleStep(step);
    row->addWidget(label);
    row->addWidget(box);
    m_layout->addLayout(row);
    m_labels.append({label, text});
    return box;
}

// The name list is kept by address for later translations, so it must outlive the page; a
// temporary list would leave a dangling pointer.
QComboBox* ShapePageBase::addComboBox(const char* labelName, const char* text, const char* boxName,
                                      const QStringList& names, bool plainView)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(labelName));
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(boxName));
    if (plainView)
        box->setView(new QListView(box));
    // One blank item per name makes the item index equal to the index in the list. retranslate and
    // pick both depend on that.
    for (int i = 0; i < names.size(); ++i)
        box->addItem(QString());
    row->addWidget(label);
    row->addWidget(box);
    m_layout->addLayout(row);
    m_labels.append({label, text});
    m_choices.append({box, &names});
    return box;
}

void ShapePageBase::addLine(const char* name)
{
    auto* line = new QFrame(this);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_layout->addWidget(line);
}

// Call it once, after the last row: the stretching spacer it adds keeps the rows together at the
// top, and a row added later would land below the spacer and have no text until the next change of
// language.
void ShapePageBase::finish()
{
    m_layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    retranslate();
}

void ShapePageBase::retranslate()
{
    for (const auto& label : qAsConst(m_labels))
        label.first->setText(QCoreApplication::translate(m_context, label.second));
    // Texts are replaced in place instead of refilling the box, so the current index survives a
    // change of language. The blocker keeps the page's slots out of it.
    for (const auto& choice : qAsConst(m_choices)) {
        const QSignalBlocker blocker(choice.first);
        for (int i = 0; i < choice.second->size(); ++i)
            choice.first->setItemText(i, QCoreApplication::translate(m_context, choice.second->at(i).toUtf8().constData()));
    }
}

void ShapePageBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Looks the stored English name up by its translation, so it must use the same context as
// retranslate, and it works only once the items have their texts. Signals are blocked because
// showing a record is not an edit.
void ShapePageBase::select(QComboBox* box, const QStringList& names, const QString& stored) const
{
    // A name no item shows (a raft "Hull", say) leaves the box on its previous item.
    const int index = box->findText(QCoreApplication::translate(m_context, stored.toUtf8().constData()));
    if (index < 0 || index >= names.size())
        return;
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(index);
}

// The box clamps the value to its range and rounds it to two decimals, and the blocker keeps the
// adjusted value from flowing back into the record. This name hides QWidget::show() in the pages,
// so showing a page takes a QWidget pointer or a qualified call.
void ShapePageBase::show(QDoubleSpinBox* box, float value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

bool ShapePageBase::pick(const QStringList& names, int i, QString& field)
{
    if (i < 0 || i >= names.size())
        return false;
    field = names.at(i);
    return true;
}

TopShapePage::TopShapePage(QWidget* parent)
    : ShapePageBase("TopShapePage", parent)
{
    // Registering the type lets the record travel through queued connections.
    qRegisterMetaType<TopSupportShape>("TopSupportShape");
    m_layout->setSpacing(4);
    // The text is also the translation key, so the space at its end counts: without it the lookup
    // would miss the translation.
    m_contactShape = addComboBox("label_36", "Contact Shape: ", "contactShapeComboBox", TopContactShapeList, false);
    m_contactDepth = addSpinBox("label_5", "Contact depth(mm):", "topConDepthDoubleSpinBox", 0.05, 0.99, 0.1);
    m_contactDiameter = addSpinBox("label_37", "Contact Diameter(mm): ", "contactDiameterDoubleSpinBox", 0.05, 2, 0.01);
    m_shape = addComboBox("label_2", "Shape:", "topShapeComboBox", TopShapeList, false);
    m_diameter = addSpinBox("label_3", "Diameter(mm):", "topDiameterDoubleSpinBox", 0, 99.99, 0.1);
    // Without limits given, the defaults hold: 0 to 99.99 in steps of 1.
    m_length = addSpinBox("label_4", "Length(mm):", "topLengthDoubleSpinBox");
    m_angle = addSpinBox("label_6", "Angle:", "topSupportAngleDoubleSpinBox", 0, 90, 0.5);
    finish();
    // Connected last, because building the form changes values too: the first item added to an
    // empty box becomes current, and the range from 0.05 lifts a box from 0 to 0.05. Connected
    // earlier, the slots would write these into m_para and emit it.
    connect(m_contactShape, kIndexChanged, this, &TopShapePage::OnSupport_Contact_AttachType_Change);
    connect(m_contactDepth, kValueChanged, this, &TopShapePage::OnSupport_Top_Penetration_Changed);
    connect(m_contactDiameter, kValueChanged, this, &TopShapePage::OnSupport_Contact_Diameter_Change);
    connect(m_shape, kIndexChanged, this, &TopShapePage::OnSupport_Top_AttachType_Changed);
    connect(m_diameter, kValueChanged, this, &TopShapePage::OnSupport_Top_Diameter_Changed);
    connect(m_length, kValueChanged, this, &TopShapePage::OnSupport_Top_Length_Changed);
    connect(m_angle, kValueChanged, this, &TopShapePage::OnSupport_Top_Angle_Changed);
}

// The full record is stored before it is shown, so a value the widgets can't display is not lost.
// A contactDepth of 1.5 shows as 0.99, the upper limit, but m_para keeps 1.5 and later emits it
// with an edit of another row, until the depth itself is changed.
void TopShapePage::setShapePara(const TopSupportShape& para)
{
    m_para = para;
    select(m_contactShape, TopContactShapeList, para.contactShape);
    show(m_contactDepth, para.contactDepth);
    show(m_contactDiameter, para.contactDiameter);
    select(m_shape, TopShapeList, para.shape);
    show(m_diameter, para.diameter);
    show(m_length, para.length);
    show(m_angle, para.angle);
}

void TopShapePage::OnSupport_Contact_AttachType_Change(int type)
{
    // An index outside the list changes nothing and emits nothing.
    if (pick(TopContactShapeList, type, m_para.contactShape))
        emit TopShapeChanged(m_para);
}

void TopShapePage::OnSupport_Top_Penetration_Changed(double value)
{
    // The box works in double, the record in float, so the stored number is the nearest float to
    // the one shown.
    m_para.contactDepth = float(value);
    emit TopShapeChanged(m_para);
}

void TopShapePage::OnSupport_Contact_Diameter_Change(double value)
{
    m_para.contactDiameter = float(value);
    emit TopShapeChanged(m_para);
}

void TopShapePage::OnSupport_Top_AttachType_Changed(int type)
{
    if (pick(TopShapeList, type, m_para.shape))
        emit TopShapeChanged(m_para);
}

void TopShapePage::OnSupport_Top_Diameter_Changed(double value)
{
    m_para.diameter = float(value);
    emit TopShapeChanged(m_para);
}

void TopShapePage::OnSupport_Top_Length_Changed(double value)
{
    m_para.length = float(value);
    emit TopShapeChanged(m_para);
}

void TopShapePage::OnSupport_Top_Angle_Changed(double value)
{
    m_para.angle = float(value);
    emit TopShapeChanged(m_para);
}

MidShapePage::MidShapePage(QWidget* parent)
    : ShapePageBase("MidShapePage", parent)
{
    qRegisterMetaType<MidSupportShape>("MidSupportShape");
    m_shape = addComboBox("label_7", "Shape:", "midShapeComboBox", MidShapeList, true);
    m_diameter = addSpinBox("label_8", "Diameter(mm):", "midDiameterDoubleSpinBox", 0.2, 4.5, 0.1);
    m_length = addSpinBox("label_9", "length(mm):", "midLengthDoubleSpinBox");
    // The length is only displayed: the box is disabled and has no slot, so m_para returns the
    // length exactly as it was loaded.
    m_length->setEnabled(false);
    finish();
    connect(m_shape, kIndexChanged, this, &MidShapePage::OnSupport_Mid_AttachType_Changed);
    connect(m_diameter, kValueChanged, this, &MidShapePage::OnSupport_Mid_Diameter_Changed);
}

void MidShapePage::setShapePara(const MidSupportShape& para)
{
    // Same order as on the top page: a diameter of 5 shows as 4.5, yet stays 5 in m_para until
    // that box is edited.
    m_para = para;
    select(m_shape, MidShapeList, para.shape);
    show(m_diameter, para.diameter);
    show(m_length, para.length);
}

void MidShapePage::OnSupport_Mid_AttachType_Changed(int value)
{
    if (pick(MidShapeList, value, m_para.shape))
        emit MidShapeParaChanged(m_para);
}

void MidShapePage::OnSupport_Mid_Diameter_Changed(double value)
{
    m_para.diameter = float(value);
    emit MidShapeParaChanged(m_para);
}

BottomShapePage::BottomShapePage(QWidget* parent)
    : ShapePageBase("BottomShapePage", parent)
{
    qRegisterMetaType<BottSupportShape>("BottSupportShape");
    m_shape = addComboBox("label_10", "Platform Touch Shape:", "bottomShapeComboBox", BottShapeList, true);
    m_diameter = addSpinBox("label_11", "Touch Diameter(mm):", "bottomDiameterDoubleSpinBox", 0.02, 20, 0.1);
    m_thickness = addSpinBox("label_12", "Thickness(mm):", "bottomThickDoubleSpinBox", 0.02, 10, 0.02);
    // Separates the three rows for the platform side from the three for the contact below.
    addLine("line");
    // Both choice boxes of this page have their own name list; the slot for each must pick from
    // the same list that filled its box.
    m_contactShape = addComboBox("label", "Contact Shape:", "contactShapeComboBox", BottContactShapeList, true);
    m_contactDiameter = addSpinBox("label_2", "Contact Diameter:", "contactDiameterDoubleSpinBox", 0.02, 2, 0.02);
    m_contactDepth = addSpinBox("label_13", "Contact Depth(mm):", "contactDepthDoubleSpinBox", 0.02, 2, 0.02);
    finish();
    connect(m_shape, kIndexChanged, this, &BottomShapePage::OnSupport_Bottom_AttachType_Changed);
    connect(m_diameter, kValueChanged, this, &BottomShapePage::OnSupport_Bottom_Diameter_Changed);
    connect(m_thickness, kValueChanged, this, &BottomShapePage::OnSupport_Bottom_Thickness_Changed);
    connect(m_contactShape, kIndexChanged, this, &BottomShapePage::OnSupport_Contact_Shape_Changed);
    connect(m_contactDiameter, kValueChanged, this, &BottomShapePage::OnSupport_Contact_Diameter_Changed);
    connect(m_contactDepth, kValueChanged, this, &BottomShapePage::OnSupport_Contact_Penetration_Changed);
}

void BottomShapePage::setShapePara(const BottSupportShape& para)
{
    // The copy also carries fields at values beyond the boxes' limits, such as a thickness of 12
    // where the box stops at 10.
    m_para = para;
    select(m_shape, BottShapeList, para.shape);
    show(m_diameter, para.diameter);
    show(m_thickness, para.thickness);
    select(m_contactShape, BottContactShapeList, para.contactShape);
    show(m_contactDiameter, para.contactDiameter);
    show(m_contactDepth, para.contactDepth);
}

void BottomShapePage::OnSupport_Bottom_AttachType_Changed(int type)
{
    if (pick(BottShapeList, type, m_para.shape))
        emit BottShapeParaChanged(m_para);
}

void BottomShapePage::OnSupport_Bottom_Diameter_Changed(double value)
{
    m_para.diameter = float(value);
    emit BottShapeParaChanged(m_para);
}

void BottomShapePage::OnSupport_Bottom_Thickness_Changed(double value)
{
    m_para.thickness = float(value);
    emit BottShapeParaChanged(m_para);
}

void BottomShapePage::OnSupport_Contact_Shape_Changed(int type)
{
    // Writes contactShape, not shape: the two fields come from different lists, so a mix-up would
    // store a name the other box can't find.
    if (pick(BottContactShapeList, type, m_para.contactShape))
        emit BottShapeParaChanged(m_para);
}

void BottomShapePage::OnSupport_Contact_Diameter_Changed(double value)
{
    m_para.contactDiameter = float(value);
    emit BottShapeParaChanged(m_para);
}

void BottomShapePage::OnSupport_Contact_Penetration_Changed(double value)
{
    m_para.contactDepth = float(value);
    emit BottShapeParaChanged(m_para);
}

RaftShapePage::RaftShapePage(QWidget* parent)
    : ShapePageBase("RaftShapePage", parent)
{
    qRegisterMetaType<RaftSupportShape>("RaftSupportShape");
    m_shape = addComboBox("label_15", "Shape:", "raftShapeComboBox", RaftShapeList, true);
    // Thickness and inner thickness take the default range; nothing here ties one to the other.
    m_thickness = addSpinBox("label_16", "Raft Thickness(mm):", "raftThickDoubleSpinBox");
    m_inner = addSpinBox("label_17", "Raft Inner Thickness(mm):", "raftInnerDoubleSpinBox");
    m_angle = addSpinBox("label_18", "Raft Angle:", "raftAngleDoubleSpinBox", 0, 90, 1);
    finish();
    connect(m_shape, kIndexChanged, this, &RaftShapePage::OnSupport_Raft_AttachType_Changed);
    connect(m_thickness, kValueChanged, this, &RaftShapePage::OnSupport_Raft_Thickness_Changed);
    connect(m_inner, kValueChanged, this, &RaftShapePage::OnSupport_Raft_Inner_Changed);
    connect(m_angle, kValueChanged, this, &RaftShapePage::OnSupport_Raft_Angle_Changed);
}

void RaftShapePage::setShapePara(const RaftSupportShape& para)
{
    // A shape with no item in the box stays in m_para, so an edit of the thickness or angle sends
    // it back unchanged.
    m_para = para;
    select(m_shape, RaftShapeList, para.shape);
    show(m_thickness, para.thickness);
    show(m_inner, para.inner);
    show(m_angle, para.angle);
}

void RaftShapePage::OnSupport_Raft_AttachType_Changed(int type)
{
    // The emitted record holds the new shape next to the other fields as last loaded or edited.
    if (pick(RaftShapeList, type, m_para.shape))
        emit RaftShapeParaChanged(m_para);
}

void RaftShapePage::OnSupport_Raft_Thickness_Changed(double value)
{
    m_para.thickness = float(value);
    emit RaftShapeParaChanged(m_para);
}

void RaftShapePage::OnSupport_Raft_Inner_Changed(double value)
{
    m_para.inner = float(value);
    emit RaftShapeParaChanged(m_para);
}

void RaftShapePage::OnSupport_Raft_Angle_Changed(double value)
{
    m_para.angle = float(value);
    emit RaftShapeParaChanged(m_para);
}
