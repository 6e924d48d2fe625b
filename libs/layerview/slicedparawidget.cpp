/*
 * Shows the slice settings and the per-layer parameters of the opened sliced file in two sections,
 * each with a header button bound to its widget. Opening a file builds a LayerParaRanges for it; a
 * layer change moves that object to the new layer and shows the result, and edits in the layer
 * widget are written back into it. SaveLayerParas streams it to a CSV file in the work folder.
 * Until a file is opened, layer changes, edits and saves have no ranges to act on and return
 * without effect.
 */
#include "slicedparawidget.h"

#include "arrowtoolbutton.h"
#include "autoconfigslicepara.h"
#include "formteardown.h"
#include "layerpararanges.h"
#include "layerparasettingwidget.h"
#include "layerviewlog_p.h"
#include "lcdmachine.h"
#include "slicedfile.h"
#include "slicedresinparawidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyleOption>
#include <QTextStream>
#include <QVBoxLayout>

namespace Ui {

// Holds plain pointers to the form's widgets and layouts and owns none of them: the widgets are
// children of the form, and the layouts join its layout tree, so Qt deletes them with the form.
// setupUi has to run before a pointer is used.
class SlicedParaWidget {
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    ArrowToolButton *sliceSettingsButton = nullptr;
    QPushButton *sliceParaResetButton = nullptr;
    QFrame *sliceSettingsLine = nullptr;
    QVBoxLayout *sliceLayout = nullptr;
    SlicedResinParaWidget *resinParaWidget = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    ArrowToolButton *singleLayerButton = nullptr;
    QRadioButton *singleLayerRadioButton = nullptr;
    QFrame *singleLayerSettingsLine = nullptr;
    QVBoxLayout *singleLayerLayout = nullptr;
    ::LayerParaSettingWidget *layerParaWidget = nullptr;

    void setupUi(QWidget *form)
    {
        // A name the caller has already set is kept.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("SlicedParaWidget"));
        form->resize(348, 625);
        form->setMinimumWidth(346);
        form->setMaximumWidth(380);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        horizontalLayout_2 = new QHBoxLayout;
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(0);
        sliceSettingsButton = header(form, QStringLiteral("sliceSettingsButton"));
        sliceParaResetButton = new QPushButton(form);
        sliceParaResetButton->setObjectName(QStringLiteral("sliceParaResetButton"));
        horizontalLayout_2->addWidget(sliceSettingsButton);
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout_2->addWidget(sliceParaResetButton);
        verticalLayout->addLayout(horizontalLayout_2);

        sliceSettingsLine = line(form, QStringLiteral("sliceSettingsLine"));
        verticalLayout->addWidget(sliceSettingsLine);

        sliceLayout = section(QStringLiteral("sliceLayout"));
        resinParaWidget = new SlicedResinParaWidget(form);
        resinParaWidget->setObjectName(QStringLiteral("resinParaWidget"));
        resinParaWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sliceLayout->addWidget(resinParaWidget);
        verticalLayout->addLayout(sliceLayout);

        horizontalLayout_4 = new QHBoxLayout;
        horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
        horizontalLayout_4->setSpacing(0);
        horizontalLayout_4->setContentsMargins(0, 0, -1, 0);
        singleLayerButton = header(form, QStringLiteral("singleLayerButton"));
        // Qt treats auto-exclusive radio buttons under one parent as a group whose checked button
        // cannot be switched off. This one can be, because it is the only one directly under the
        // form; a second sibling would take that away.
        singleLayerRadioButton = new QRadioButton(form);
        singleLayerRadioButton->setObjectName(QStringLiteral("singleLayerRadioButton"));
        singleLayerRadioButton->setMinimumHeight(32);
        horizontalLayout_4->addWidget(singleLayerButton);
        horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout_4->addWidget(singleLayerRadioButton);
        verticalLayout->addLayout(horizontalLayout_4);

        singleLayerSettingsLine = line(form, QStringLiteral("singleLayerSettingsLine"));
        verticalLayout->addWidget(singleLayerSettingsLine);

        singleLayerLayout = section(QStringLiteral("singleLayerLayout"));
        // The leading :: takes the class from the global namespace, not from Ui.
        layerParaWidget = new ::LayerParaSettingWidget(form);
        layerParaWidget->setObjectName(QStringLiteral("layerParaWidget"));
        layerParaWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        singleLayerLayout->addWidget(layerParaWidget);
        verticalLayout->addLayout(singleLayerLayout);

        // Takes up the spare height, so that the sections stay at the top of the panel.
        verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

        // Comes last because it dereferences the buttons created above.
        retranslateUi(form);
    }

    void retranslateUi(QWidget *form)
    {
        // This class is no QObject and has no tr of its own, so the translation context is named
        // by hand. Changing that name would lose the existing translations.
        auto tr = [](const char *text) { return QCoreApplication::translate("SlicedParaWidget", text); };
        form->setWindowTitle(tr("Form"));
        sliceSettingsButton->setText(tr("Slice Settings"));
        sliceParaResetButton->setText(QString());
        singleLayerButton->setText(tr("Single Layer Settings"));
        singleLayerRadioButton->setText(tr("Enabled"));
    }

private:
    static ArrowToolButton *header(QWidget *form, const QString &name)
    {
        auto *button = new ArrowToolButton(form);
        button->setObjectName(name);
        button->setMinimumHeight(32);
        return button;
    }

    static QFrame *line(QWidget *form, const QString &name)
    {
        auto *frame = new QFrame(form);
        frame->setObjectName(name);
        frame->setFrameShape(QFrame::HLine);
        frame->setFrameShadow(QFrame::Sunken);
        return frame;
    }

    // The layout starts without a parent; addLayout in setupUi gives it its owner. The right
    // margin of -1 means "not set" to Qt, which then uses its default, while the other three sides
    // are fixed at 0.
    static QVBoxLayout *section(const QString &name)
    {
        auto *layout = new QVBoxLayout;
        layout->setObjectName(name);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, -1, 0);
        return layout;
    }
};

} // namespace Ui

SlicedParaWidget::SlicedParaWidget(QWidget *parent) : QWidget(parent), ui(new Ui::SlicedParaWidget)
{
    ui->setupUi(this);
    QFile styleSheet(QStringLiteral(":/SlicedParaWidget.qss"));
    // Without the resource the panel still works, in the inherited style.
    if (styleSheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(styleSheet.readAll()));

    ui->sliceParaResetButton->hide();
    ui->sliceSettingsButton->BindWidget(ui->resinParaWidget, tr("Slice Settings"));
    ui->singleLayerButton->BindWidget(ui->layerParaWidget, tr("Layer Parameter"));
    ui->sliceSettingsButton->click();
    ui->layerParaWidget->hide();

    // Connected after the initial setup, so nothing emitted while the sections are bound and
    // hidden reaches these slots.
    connect(ui->layerParaWidget, &LayerParaSettingWidget::LayerParaRangeChanged, this,
            &SlicedParaWidget::LayerParaRangeChanged);
    connect(ui->singleLayerRadioButton, &QRadioButton::toggled, this, &SlicedParaWidget::SingleLayerRadioButtonToggled);
    connect(ui->resinParaWidget, &SlicedResinParaWidget::autoConfigParaChanged, this,
            &SlicedParaWidget::autoConfigParaChanged);
}

SlicedParaWidget::~SlicedParaWidget()
{
    // The slots here use both mLayerRanges and ui, so the silencing has to precede the two
    // deletes. The child widgets themselves go later, in the QWidget destructor.
    silenceForTeardown(this);
    delete mLayerRanges;
    delete ui;
}

void SlicedParaWidget::retranslateUi()
{
    // tr returns the text for the language current at the call, so the titles have to be handed
    // over again.
    ui->sliceSettingsButton->BindWidget(ui->resinParaWidget, tr("Slice Settings"));
    ui->singleLayerButton->BindWidget(ui->layerParaWidget, tr("Layer Parameter"));
    ui->retranslateUi(this);
}

void SlicedParaWidget::LayerParaEditMode(bool trigger)
{
    ui->layerParaWidget->LayerParaEditMode(trigger);
}

void SlicedParaWidget::SetAutoConfigPara(const AutoConfigSlicePara &para)
{
    ui->resinParaWidget->setAutoConfigPara(para);
}

void SlicedParaWidget::SetMachine(const LcdMachine &machine)
{
    ui->resinParaWidget->setMachine(machine);
}

void SlicedParaWidget::SetLayerRange(const LayerParaRange &range)
{
    ui->layerParaWidget->setLayerRange(range);
}

void SlicedParaWidget::SetLayerParaWidgetsEnable(bool enable, bool checked)
{
    {
        // Keeps setChecked from running SingleLayerRadioButtonToggled, so setting the button from
        // a file does not call setUseIndividual as a user's click does. The block ends the silence
        // before the layer widget is updated.
        const QSignalBlocker blocker(ui->singleLayerRadioButton);
        ui->singleLayerRadioButton->setEnabled(enable);
        // The button is checked only when it is also enabled: enable false with checked true
        // leaves it off and the layer widget disabled.
        ui->singleLayerRadioButton->setChecked(enable && checked);
    }
    ui->layerParaWidget->setWidgetsEnable(enable && checked);
}

void SlicedParaWidget::SlicedFileOpened(QSharedPointer<SlicedFile> slicedfile, const QString &workdir)
{
    // A null file leaves the previous file's ranges and folder in place.
    if (!slicedfile)
        return;
    mWorkFolder = workdir;
    qCDebug(lcLayerView) << "SlicedParaWidget::SlicedFileOpened" << slicedfile->GetFilePath() << mWorkFolder;
    bool checked = false;
    const bool has = slicedfile->GetLayerParaState(&checked);
    SetLayerParaWidgetsEnable(has, checked);
    // The old ranges were built from the previous file, so they are replaced, not refilled. Update
    // then runs before the first range is read for display.
    delete mLayerRanges;
    mLayerRanges = new LayerParaRanges(slicedfile);
    mLayerRanges->Update();
    ui->layerParaWidget->setLayerRange(mLayerRanges->GetRangePara());
}

void SlicedParaWidget::ValueChanged(int value)
{
    if (!mLayerRanges)
        return;
    // An empty list is filled first, so that ChangeRange has ranges to look through.
    if (mLayerRanges->IsRangeListEmpty())
        mLayerRanges->Update();
    mLayerRanges->ChangeRange(value);
    ui->layerParaWidget->setLayerRange(mLayerRanges->GetRangePara());
}

// Reached when the user toggles the button; both widgets have to follow, one for editing, the
// other for using individual layer values.
void SlicedParaWidget::SingleLayerRadioButtonToggled(bool toggle)
{
    ui->layerParaWidget->setWidgetsEnable(toggle);
    ui->resinParaWidget->setUseIndividual(toggle);
}

void SlicedParaWidget::SaveLayerParas()
{
    if (!mLayerRanges)
        return;
    // Plain concatenation, so the folder has to end with a separator: "/tmp/a/" gives
    // "/tmp/a/layerparas.csv".
    const QString path = mWorkFolder + QStringLiteral("layerparas.csv");
    QFile file(path);
    // Truncate drops the rows of an earlier save, which a shorter table would otherwise leave at
    // the end.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        showCannotWrite(path);
        return;
    }
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream out(&file);
    mLayerRanges->StreamOut(out);
}

void SlicedParaWidget::LayerParaRangeChanged(const LayerParaRange &rangePara)
{
    // Edits go to the ranges of the file opened last and reach the disk only with SaveLayerParas.
    if (mLayerRanges)
        mLayerRanges->SetRangePara(rangePara);
}

void SlicedParaWidget::showCannotWrite(const QString &path)
{
    QMessageBox::information(this, tr("Error"), tr("Other application opened the file:") + path, QMessageBox::Ok);
}

void SlicedParaWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

void SlicedParaWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    // A plain QWidget subclass does not paint its style sheet background by itself; drawing
    // PE_Widget with the widget's own state does it.
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
