/*
 * Turns the dialog's controls into a cutting plane and drives the bisector with it. Each control
 * change recomputes the plane from the base plane and emits it; generating splits the mesh by that
 * plane, and the bisector's groupsUpdated signal then refills the piece list. Choosing a piece
 * emits its facets, and cutting emits the kept arrays. A mesh has to be set before a split can
 * yield pieces.
 */
#include "splitplanemeshdialog.h"

#include "bisector.h"
#include "toolmeshes.h"
#include "ui_splitplanemeshdialog.h"

#include <QMessageBox>

SplitPlaneMeshDialog::SplitPlaneMeshDialog(const QVector3D& point, const QVector3D& normal, QWidget* parent)
    : ToolDialog(QStringLiteral("SplitPlaneMeshDialog"), parent)
    , ui(new Ui::SplitPlaneMeshDialog)
    , m_planePoint(point)
    , m_planeNormal(normal)
{
    ui->setupUi(this);
    decorate(ui->titleLayout, tr("Split Instance Dialog"));
    m_bisector = new BisectorSpace::Bisector(this);

    ui->moveSpinBox->setRange(-500, 500);
    ui->moveSpinBox->setDecimals(2);
    ui->moveSpinBox->setSingleStep(1);
    for (QSpinBox* spin : {ui->xrotSpinBox, ui->yrotSpinBox, ui->zrotSpinBox})
        spin->setRange(0, 360);
    for (QSlider* slider : {ui->xrotSlider, ui->yrotSlider, ui->zrotSlider}) {
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 360);
    }
    ui->cutGroupButton->setEnabled(false);

    connect(ui->moveSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &SplitPlaneMeshDialog::movePoint);
    const struct {
        QSpinBox* spin;
        QSlider* slider;
        void (SplitPlaneMeshDialog::*slot)(int);
    } axes[] = {{ui->xrotSpinBox, ui->xrotSlider, &SplitPlaneMeshDialog::xRotNormal},
                {ui->yrotSpinBox, ui->yrotSlider, &SplitPlaneMeshDialog::yRotNormal},
                {ui->zrotSpinBox, ui->zrotSlider, &SplitPlaneMeshDialog::zRotNormal}};
    // Spin box and slider mirror each other, and the loop ends because valueChanged fires on a
    // real change alone. computePlane reads the spin boxes, so moving a slider from 0 to 30 first
    // emits the plane for 0, then the spin box follows and emits the one for 30.
    for (const auto& axis : axes) {
        connect(axis.spin, qOverload<int>(&QSpinBox::valueChanged), this, axis.slot);
        connect(axis.slider, &QSlider::valueChanged, this, axis.slot);
        connect(axis.spin, qOverload<int>(&QSpinBox::valueChanged), axis.slider, &QSlider::setValue);
        connect(axis.slider, &QSlider::valueChanged, axis.spin, &QSpinBox::setValue);
    }
    connect(ui->generateGroupButton, &QPushButton::clicked, this, &SplitPlaneMeshDialog::generateGroupButtonClicked);
    connect(ui->cutGroupButton, &QPushButton::clicked, this, &SplitPlaneMeshDialog::cutGroupButtonClicked);
    connect(m_bisector, &BisectorSpace::Bisector::groupsUpdated, this, &SplitPlaneMeshDialog::groupsUpdated);
    connect(ui->splitGroups, qOverload<int>(&QComboBox::currentIndexChanged), this, &SplitPlaneMeshDialog::splitGroupChanged);
}

SplitPlaneMeshDialog::~SplitPlaneMeshDialog()
{
    delete m_bisector;
    m_bisector = nullptr;
    delete ui;
}

// A null mesh leaves the tool as it was. The sizes count floats and indices, not triples: a cube
// of 8 vertices and 12 triangles passes 24 and 36.
void SplitPlaneMeshDialog::setMesh(QSharedPointer<OlTriMesh> mesh)
{
    if (!m_bisector || !mesh)
        return;
    std::vector<float> xyz;
    std::vector<int> indices;
    ToolMeshes::toArrays(*mesh, xyz, indices);
    m_bisector->init(xyz.data(), int(xyz.size()), indices.data(), int(indices.size()));
}

// With base point (0, 0, 0), normal (0, 0, 1), an x angle of 90 and a move of 10, the normal
// becomes (0, -1, 0) and the point (0, -10, 0). The move counts in lengths of the normal, which is
// not normalized here.
void SplitPlaneMeshDialog::computePlane(QVector3D& point, QVector3D& normal)
{
    m_rotation = QQuaternion::fromEulerAngles(float(ui->xrotSpinBox->value()), float(ui->yrotSpinBox->value()),
                                              float(ui->zrotSpinBox->value()));
    normal = m_rotation.rotatedVector(m_planeNormal);
    const float distance = float(ui->moveSpinBox->value());
    point = m_planePoint + distance * normal;
}

void SplitPlaneMeshDialog::emitPlane()
{
    QVector3D point;
    QVector3D normal;
    computePlane(point, normal);
    emit changePlane(point, normal);
}

void SplitPlaneMeshDialog::movePoint(double)
{
    emitPlane();
}

void SplitPlaneMeshDialog::xRotNormal(int)
{
    emitPlane();
}

void SplitPlaneMeshDialog::yRotNormal(int)
{
    emitPlane();
}

void SplitPlaneMeshDialog::zRotNormal(int)
{
    emitPlane();
}

// The base is stored before the controls are reset, so planes emitted by the reset already start
// from it. The spin boxes follow their sliders. Controls already at 0 emit nothing.
void SplitPlaneMeshDialog::setPlane(QVector3D point, QVector3D normal)
{
    m_planePoint = point;
    m_planeNormal = normal;
    m_rotation = QQuaternion();
    ui->xrotSlider->setValue(0);
    ui->yrotSlider->setValue(0);
    ui->zrotSlider->setValue(0);
    ui->moveSpinBox->setValue(0);
}

void SplitPlaneMeshDialog::generateGroupButtonClicked()
{
    if (!m_bisector)
        return;
    QVector3D point;
    QVector3D normal;
    computePlane(point, normal);
    m_bisector->doSplit(point, normal);
    ui->cutGroupButton->setEnabled(true);
}

// Clearing a filled list reports index -1, which splitGroupChanged ignores; the first item added
// becomes current and so announces piece 0. The labels are the piece numbers that
// cutGroupButtonClicked parses back.
void SplitPlaneMeshDialog::groupsUpdated()
{
    ui->splitGroups->clear();
    const int pieces = m_bisector->getSplitContainerGroup().size();
    for (int i = 0; i < pieces; ++i)
        ui->splitGroups->addItem(QString::number(i));
}

// The list is a member because its address leaves with the signal.
void SplitPlaneMeshDialog::splitGroupChanged(int group)
{
    if (group < 0)
        return;
    m_faceIds.clear();
    m_bisector->getSplitContainerGroupFaceIds(group, m_faceIds);
    emit groupChanged(&m_faceIds);
}

void SplitPlaneMeshDialog::cutGroupButtonClicked()
{
    // The last split may have found no piece: there is nothing to keep then.
    if (ui->splitGroups->count() == 0) {
        showCutFailed(tr("The plane does not divide the model: there is no piece to cut."));
        return;
    }
    const int group = ui->splitGroups->currentText().toInt();
    if (!m_bisector->doCut(group)) {
        showCutFailed(tr("The cut could not be closed. The model stays as it is."));
        return;
    }
    // References into the bisector's own arrays, reached after a successful cut; a failed one
    // emits nothing.
    const QVector<float>& vertices = m_bisector->getKeepVertices();
    const QVector<int>& indices = m_bisector->getKeepIndices();
    emit reserveGroup(vertices.constData(), vertices.size(), indices.constData(), indices.size());
}

void SplitPlaneMeshDialog::showCutFailed(const QString& message)
{
    QMessageBox::warning(this, windowTitle(), message);
}
