// The parameter dialog of the hollowing tool and its preview of shell and lattice.

#include "hollower.h"
#include "hollower_p.h"
#include "ui_hollower_dialog.h"

#include "framelesswindow.h"
#include "latticepattern.h"
#include "pathops.h"
#include "sliceimages.h"

#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

// Clipper units per voxel in the preview. latticePaths multiplies by it and paintPolyTree divides
// by it, so both calls must get the same value.
constexpr int kPreviewScale = 1000000;

// The box previewed for a model that has none.
const KEL::Bbox3D kDefaultPreviewBox(-20, -20, 0, 20, 20, 20);

} // namespace

// The frame is held in a QPointer and deletes itself on close, so after closing the pointer reads
// null and the next call builds a new window with the box passed then.
QDialog *Hollower::getConfigureWindow(QWidget *parent, const KEL::Bbox3D &modelBox)
{
    Q_D(Hollower);
    if (!d->frame)
        buildConfigureWindow(parent, modelBox);
    return d->frame;
}

void Hollower::buildConfigureWindow(QWidget *parent, const KEL::Bbox3D &modelBox)
{
    Q_D(Hollower);
    auto *frame = new FramelessWindow(parent);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    d->frame = frame;

    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("HollowerPara"));
    dialog->installEventFilter(this);
    dialog->setWindowIcon(QIcon(QStringLiteral(":/MeshHollow/Black/fill.png")));
    auto *ui = new Ui::Hollower_dialog;
    ui->setupUi(dialog);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    d->dialog = dialog;
    d->ui = ui;
    frame->initChild(dialog);

    connect(dialog, &QDialog::accepted, frame, &QDialog::accept);
    connect(dialog, &QDialog::rejected, frame, &QDialog::reject);
    QFile styleSheet(QStringLiteral(":/MeshHollow/black.qss"));
    if (styleSheet.open(QIODevice::ReadOnly))
        dialog->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    // The Ui struct is a plain object that no QObject parent deletes, so it is freed with the
    // dialog. Nulling the pointer tells eventFilter and releaseConfigureWindow that the controls
    // are gone.
    connect(dialog, &QObject::destroyed, this, [d] {
        delete d->ui;
        d->ui = nullptr;
    });
    connect(ui->buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // The controls clamp stored values into their ranges; the first preview below writes the
    // clamped values back.
    const HollowPara &p = d->para;
    // The controls are filled before their signals are connected, so loading does not run the
    // handlers with only half of the values set. The thickness is stored negative and shown
    // positive: -2 appears as 2.
    ui->doubleSpinBox_shellThinkness->setValue(-p.shellThinkness);
    ui->groupBox_Filling->setChecked(p.isActiveFilling);
    ui->comboBox_shape->setCurrentIndex(p.nEdge == 4 ? 0 : p.nEdge == 6 ? 1 : 2);
    ui->doubleSpinBox_hcbDiameter->setValue(p.honeycombDiameter);
    ui->doubleSpinBox_hcbShellWidth->setValue(p.honeycombLineWidth);
    ui->checkBox_resersePath->setChecked(p.isReverseFilling);

    // Copied into the handlers because they outlive this call, while modelBox is only a reference.
    const KEL::Bbox3D box = modelBox;
    // The lengths and the filling switch determine the voxel size, which the preview divides by,
    // so it is computed first. Shape and reversal do not enter it and only need the redraw.
    const auto resize = [this, box] {
        computeVoxelSize();
        updatePreview(box);
    };
    const auto redraw = [this, box] { updatePreview(box); };
    for (QDoubleSpinBox *spin : {ui->doubleSpinBox_shellThinkness, ui->doubleSpinBox_hcbDiameter,
                                 ui->doubleSpinBox_hcbShellWidth})
        connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, resize);
    connect(ui->groupBox_Filling, &QGroupBox::clicked, this, resize);
    connect(ui->comboBox_shape, qOverload<int>(&QComboBox::currentIndexChanged), this, redraw);
    connect(ui->checkBox_resersePath, &QCheckBox::clicked, this, redraw);
    updatePreview(box);
}

// The tool owns its dialog: a window still open when the tool goes is closed with it.
void Hollower::releaseConfigureWindow()
{
    Q_D(Hollower);
    // If this destroys the dialog, the destroyed handler has already freed and nulled ui, and the
    // delete below does nothing.
    delete d->frame.data();
    delete d->ui;
    d->ui = nullptr;
}

// Takes a quarter of the thinnest feature, so that it is four voxels thick. Shell 2, diameter 10
// and wall 1 give 0.25 mm; with filling off only the shell counts and the result is 0.5 mm.
void Hollower::computeVoxelSize()
{
    Q_D(Hollower);
    const Ui::Hollower_dialog *ui = d->ui;
    double v = ui->doubleSpinBox_shellThinkness->value();
    if (ui->groupBox_Filling->isChecked())
        v = std::min(v, std::min(ui->doubleSpinBox_hcbDiameter->value(), ui->doubleSpinBox_hcbShellWidth->value()));
    d->para.voxelSize = float(v * 0.25);
}

// Writes the controls into the live parameters, then draws the box from above at one pixel per
// voxel. White is material and black is cavity, the opposite of the slice images. The parameters
// are stored even when a zero value ends the call before drawing.
void Hollower::updatePreview(const KEL::Bbox3D &modelBox)
{
    Q_D(Hollower);
    const Ui::Hollower_dialog *ui = d->ui;
    HollowPara &p = d->para;
    p.shellThinkness = -float(ui->doubleSpinBox_shellThinkness->value());
    p.isActiveFilling = ui->groupBox_Filling->isChecked();
    const int shape = ui->comboBox_shape->currentIndex();
    p.nEdge = shape == 0 ? 4 : shape == 1 ? 6 : 64;
    p.honeycombDiameter = float(ui->doubleSpinBox_hcbDiameter->value());
    p.honeycombLineWidth = float(ui->doubleSpinBox_hcbShellWidth->value());
    p.isReverseFilling = ui->checkBox_resersePath->isChecked();
    if (p.voxelSize == 0 || p.nEdge == 0 || p.shellThinkness == 0 || p.honeycombDiameter == 0
        || p.honeycombLineWidth == 0)
        return;

    const KEL::Bbox3D model = modelBox == KEL::Bbox3D() ? kDefaultPreviewBox : modelBox;
    const float s = p.shellThinkness;
    // s is negative, so subtracting it from the minima and adding it to the maxima moves each side
    // inward: with a 2 mm shell the default box runs from -18 to 18 in X.
    const KEL::Bbox3D box(model.xmin() - s, model.ymin() - s, model.zmin() - s, model.xmax() + s, model.ymax() + s,
                          model.zmax() + s);
    ClipperLib::Paths lattice;
    if (p.isActiveFilling)
        latticePaths(lattice, box, 2, p.nEdge, p.isReverseFilling, p.honeycombDiameter, p.honeycombLineWidth,
                     kPreviewScale, p.voxelSize);

    const float inv = 1 / p.voxelSize;
    // The added half voxel rounds whole multiples up by one: 36 mm at 0.25 mm gives 36.125 * 4 =
    // 144.5 and so 145 pixels. A negative size is clamped to 0; the image is then null and the
    // preview stays white.
    const int width = std::max(0, int(roundf((box.xlen() + p.voxelSize * 0.5f) * inv)));
    const int height = std::max(0, int(roundf((box.ylen() + p.voxelSize * 0.5f) * inv)));
    QImage cavity(width, height, QImage::Format_Grayscale8);
    cavity.fill(Qt::black);
    if (!lattice.empty() && !cavity.isNull()) {
        ClipperLib::PolyTree tree;
        if (ClipperLib::toPolyTree(lattice, tree)) {
            QPainter painter(&cavity);
            // paintPolyTree draws in voxel units, so this shift puts the minimum corner of the
            // inner box on pixel (0, 0).
            painter.translate(-box.xmin() * inv, -box.ymin() * inv);
            paintPolyTree(painter, tree, kPreviewScale, QBrush(Qt::black), QBrush(Qt::white), Qt::NoPen);
        }
    }

    // Shell thickness in whole pixels, rounded up: 2 mm at 0.25 mm gives a white margin of 8 on
    // each side.
    const int border = int(ceilf(std::fabs(inv * p.shellThinkness)));
    QImage preview(width + 2 * border, height + 2 * border, QImage::Format_Grayscale8);
    preview.fill(Qt::white);
    if (!cavity.isNull()) {
        QPainter painter(&preview);
        painter.drawImage(border, border, cavity);
    }
    ui->graphicsView->setPixmap(QPixmap::fromImage(preview), QString());
}

bool Hollower::eventFilter(QObject *watched, QEvent *event)
{
    Q_D(Hollower);
    // The type first: the dialog's own destruction passes events through here as well.
    if (event->type() == QEvent::LanguageChange && d->ui && watched == d->dialog.data()) {
        d->ui->retranslateUi(d->dialog.data());
        // Ends the event here, so the dialog's own handling of the language change does not run.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
