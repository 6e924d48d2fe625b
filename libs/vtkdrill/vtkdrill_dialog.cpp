// The drain-hole parameter dialog and its side view of the tool in a hollowed block.

#include "vtkdrill.h"
#include "vtkdrill_p.h"
#include "vtkdrilllog_p.h"
#include "ui_meshpunching_dialog.h"

#include "framelesswindow.h"

#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace VTKDrillSpace {

namespace {

// Pixels a side the preview may take: the view shows it fitted anyway, and fine voxel sizes
// would otherwise ask for pictures of hundreds of megabytes.
constexpr double kMaxPreviewSide = 1024;
constexpr double kPixelsPerVoxel = 20;
constexpr double kDefaultVoxelSize = 0.5;
// mm of the block shown, less the front extension on both sides.
constexpr double kPreviewBlock = 25;

struct HollowingSizes {
    double voxelSize = kDefaultVoxelSize;
    double shellThinkness = -2;
};

// The hollowing tool's stored sizes decide the scale of the side view and its shell.
HollowingSizes hollowingSizes()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Hollower"));
    HollowingSizes sizes;
    sizes.voxelSize = settings.value(QStringLiteral("voxelSize"), kDefaultVoxelSize).toDouble();
    sizes.shellThinkness = settings.value(QStringLiteral("shellThinkness"), -2).toDouble();
    if (!(sizes.voxelSize > 0) || !std::isfinite(sizes.voxelSize)) {
        qCDebug(lcVtkDrill) << "stored voxel size" << sizes.voxelSize << "cannot scale the preview; using"
                            << kDefaultVoxelSize;
        sizes.voxelSize = kDefaultVoxelSize;
    }
    return sizes;
}

int edgesOfShape(int index)
{
    return index == 0 ? 4 : index == 1 ? 6 : 64;
}

int shapeOfEdges(int nEdges)
{
    return nEdges == 4 ? 0 : nEdges == 6 ? 1 : 2;
}

} // namespace

QDialog *VTKDrill::getConfigureWindow(QWidget *parent)
{
    Q_D(VTKDrill);
    if (!d->frame)
        buildConfigureWindow(parent);
    return d->frame;
}

void VTKDrill::buildConfigureWindow(QWidget *parent)
{
    Q_D(VTKDrill);
    auto *frame = new FramelessWindow(parent);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    d->frame = frame;

    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("VTKDrillPara"));
    dialog->installEventFilter(this);
    dialog->setWindowIcon(QIcon(QStringLiteral(":/VtkDrill/Black/punching.png")));
    auto *ui = new Ui::MeshPunching_dialog;
    ui->setupUi(dialog);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    d->dialog = dialog;
    d->ui = ui;
    frame->initChild(dialog);

    connect(dialog, &QDialog::accepted, frame, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QFile styleSheet(QStringLiteral(":/VtkDrill/black.qss"));
    if (styleSheet.open(QIODevice::ReadOnly))
        dialog->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    connect(dialog, &QObject::destroyed, this, [d] {
        delete d->ui;
        d->ui = nullptr;
    });

    // The spin boxes clamp stored values into their ranges; the first update writes the
    // clamped values back.
    const PunchingPara &p = d->para;
    ui->comboBox_shape->setCurrentIndex(shapeOfEdges(p.m_nEdges));
    ui->doubleSpinBox_frontDiameter->setValue(2 * double(p.m_frontRadius));
    ui->doubleSpinBox_backDiameter->setValue(2 * double(p.m_backRadius));
    ui->doubleSpinBox_frontExtendLen->setValue(double(p.m_frontExtendLen));
    ui->doubleSpinBox_backExtendLen->setValue(double(p.m_backExtendLen));

    connect(ui->comboBox_shape, qOverload<int>(&QComboBox::currentIndexChanged), this, &VTKDrill::updateFromControls);
    for (QDoubleSpinBox *spin : {ui->doubleSpinBox_frontDiameter, ui->doubleSpinBox_backDiameter,
                                 ui->doubleSpinBox_frontExtendLen, ui->doubleSpinBox_backExtendLen})
        connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &VTKDrill::updateFromControls);
    updateFromControls();
}

// The tool owns its dialog: a window still open when the tool goes is closed with it.
void VTKDrill::releaseConfigureWindow()
{
    Q_D(VTKDrill);
    delete d->frame.data();
    delete d->ui;
    d->ui = nullptr;
}

void VTKDrill::updateFromControls()
{
    Q_D(VTKDrill);
    const Ui::MeshPunching_dialog *ui = d->ui;
    PunchingPara &p = d->para;
    p.m_nEdges = edgesOfShape(ui->comboBox_shape->currentIndex());
    p.m_frontRadius = float(ui->doubleSpinBox_frontDiameter->value() * 0.5);
    p.m_backRadius = float(ui->doubleSpinBox_backDiameter->value() * 0.5);
    p.m_frontExtendLen = float(ui->doubleSpinBox_frontExtendLen->value());
    p.m_backExtendLen = float(ui->doubleSpinBox_backExtendLen->value());
    p.setPosFrom(d->pos, d->dir);
    drawPreview();
    emit previewChanged();
}

// Side view: the model as a white block around a black cavity, the tool grey, its front end on
// the right edge of the picture, m_frontExtendLen outside the block and m_backExtendLen inside.
void VTKDrill::drawPreview()
{
    Q_D(VTKDrill);
    const PunchingPara &p = d->para;
    const HollowingSizes hollowing = hollowingSizes();
    d->ui->doubleSpinBox_shellThinkness->setValue(-hollowing.shellThinkness);

    const double frontExtend = double(p.m_frontExtendLen);
    double s = kPixelsPerVoxel / hollowing.voxelSize;
    s = std::min(s, kMaxPreviewSide / (kPreviewBlock + 2 * frontExtend));
    const int side = int(std::lround(kPreviewBlock * s + 2 * s * frontExtend));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);

    QPainter painter(&image);
    const int outside = int(s * frontExtend);
    const QRect block = image.rect().adjusted(outside, outside, -outside, -outside);
    painter.fillRect(block, Qt::white);
    const int shell = int(s * -hollowing.shellThinkness);
    painter.fillRect(block.adjusted(shell, shell, -shell, -shell), Qt::black);

    const double w = image.width();
    const double x0 = w - s * frontExtend;
    const double yc = image.height() / 2.0;
    const double back = x0 - s * double(p.m_backExtendLen);
    const QPolygonF tool(QVector<QPointF>{QPointF(back, yc - s * double(p.m_backRadius)),
                                          QPointF(back, yc + s * double(p.m_backRadius)),
                                          QPointF(w, yc + s * double(p.m_frontRadius)),
                                          QPointF(w, yc - s * double(p.m_frontRadius))});
    painter.setPen(Qt::gray);
    painter.setBrush(Qt::gray);
    painter.drawPolygon(tool, Qt::OddEvenFill);
    painter.end();
    d->ui->graphicsView->setPixmap(QPixmap::fromImage(image), QString());
}

bool VTKDrill::eventFilter(QObject *watched, QEvent *event)
{
    Q_D(VTKDrill);
    // The type first: the dialog's own destruction passes events through here as well.
    if (event->type() == QEvent::LanguageChange && d->ui && watched == d->dialog.data()) {
        d->ui->retranslateUi(d->dialog.data());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace VTKDrillSpace
