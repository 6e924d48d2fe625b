/*
 * Turns the form's text, font, height and angle into calls on one Embosser. initText hands over
 * the text and font, doEmbosser the place, normal and angle; when the tool emits dataUpdated,
 * textMeshUpdate fetches the arrays and emits them onward. m_textPos and m_textNormal hold the
 * last clicked place, and m_posFixed decides whether pointer movements still count.
 */
#include "embosseraddpage.h"

#include "embosser.h"
#include "maininstfilter.h"
#include "toolmeshes.h"
#include "ui_embosseraddpage.h"

#include <QApplication>
#include <QIntValidator>

EmbosserAddPage::EmbosserAddPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::EmbosserAddPage)
    , m_font(QApplication::font().family(), 3)
{
    ui->setupUi(this);
    m_embosser = new Embosser(this);

    ui->heightDoubleSpinBox->setValue(double(m_textHeight));
    ui->textLineEdit->setText(QStringLiteral("Velmoria"));
    ui->angleSpinBox->setRange(0, 360);
    ui->angleSlider->setRange(0, 360);
    ui->angleSpinBox->setSuffix(QStringLiteral("°"));
    ui->fontComboBox->setCurrentFont(m_font);
    ui->fontComboBox->setEditable(false);
    ui->fontSizeComboBox->setEditable(true);
    ui->fontSizeComboBox->setValidator(new QIntValidator(1, 512, ui->fontSizeComboBox));
    refreshFontSizes();

    connect(ui->generateMeshButton, &QPushButton::clicked, this, &EmbosserAddPage::onGenerateMesh);
    // Slider and spin box drive each other; setValue emits only on a change, which ends the loop.
    // Moving the slider from 0 to 90 calls onSliderAngleChanged(90) twice, once from each widget.
    connect(ui->angleSlider, &QSlider::valueChanged, this, &EmbosserAddPage::onSliderAngleChanged);
    connect(ui->angleSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, &EmbosserAddPage::onSliderAngleChanged);
    connect(ui->angleSlider, &QSlider::valueChanged, ui->angleSpinBox, &QSpinBox::setValue);
    connect(ui->angleSpinBox, qOverload<int>(&QSpinBox::valueChanged), ui->angleSlider, &QSlider::setValue);
    connect(m_embosser, &Embosser::dataUpdated, this, &EmbosserAddPage::textMeshUpdate);
    connect(ui->fontComboBox, &QFontComboBox::currentFontChanged, this, &EmbosserAddPage::RefreshFont);
    connect(ui->applyButton, &QPushButton::clicked, this, &EmbosserAddPage::ApplyButtonClicked);
}

EmbosserAddPage::~EmbosserAddPage()
{
    // Deleted here because the QObject parent's child cleanup would run only after this page's
    // members are gone.
    delete m_embosser;
    m_embosser = nullptr;
    delete ui;
}

void EmbosserAddPage::refreshFontSizes()
{
    QList<int> points = m_fontDatabase.pointSizes(m_font.family(), m_font.styleName());
    // A family the database does not know by that name (a substitute) still scales.
    if (points.isEmpty())
        points = QFontDatabase::standardSizes();
    QStringList sizes;
    for (int size : points)
        sizes << QString::number(size);
    m_sizeModel.setStringList(sizes);
    ui->fontSizeComboBox->setModel(&m_sizeModel);
}

// Stores the font and refreshes the size list; nothing reaches the tool until the next initText.
void EmbosserAddPage::RefreshFont(QFont font)
{
    m_font = font;
    refreshFontSizes();
}

void EmbosserAddPage::initMesh(InstNode* node)
{
    if (!m_embosser || !node)
        return;
    const QSharedPointer<OlTriMesh> mesh = MainInstFilter::GetTriMesh(node, MainInstFilter::Model);
    std::vector<float> xyz;
    std::vector<int> indices;
    ToolMeshes::toArrays(*mesh, xyz, indices);
    m_embosser->initMesh(xyz.data(), int(xyz.size()), indices.data(), int(indices.size()));
}

void EmbosserAddPage::setTextPosition(const QVector3D& pos, const QVector3D& normal, bool fix)
{
    if (!m_embosser)
        return;
    QVector3D place = pos;
    QVector3D surfaceNormal = normal;
    // While fixed, the passed position is ignored, even for another click. Hover at x=1, click at
    // x=5, hover at x=9: doEmbosser gets 1, 5, 5. A hover is not stored, so angle changes go by
    // the last click.
    if (m_posFixed) {
        place = m_textPos;
        surfaceNormal = m_textNormal;
    } else if (fix) {
        m_textPos = pos;
        m_textNormal = normal;
        m_posFixed = true;
    }
    m_embosser->doEmbosser(place, surfaceNormal, float(ui->angleSpinBox->value()));
}

void EmbosserAddPage::onGenerateMesh()
{
    // An empty or unreadable size reads as 0, which QFont ignores: the last size stays.
    const int size = ui->fontSizeComboBox->currentText().toInt();
    if (size > 0)
        m_font.setPointSize(size);
    m_embosser->initText(ui->textLineEdit->text(), m_font, float(ui->heightDoubleSpinBox->value()));
    m_embosser->doEmbosser(m_textPos, m_textNormal, float(ui->angleSpinBox->value()));
    m_posFixed = false;
}

void EmbosserAddPage::onSliderAngleChanged(int value)
{
    m_embosser->doEmbosser(m_textPos, m_textNormal, float(value));
}

void EmbosserAddPage::textMeshUpdate()
{
    m_embosser->getTextData(m_vertices, m_indices);
    // With either array empty no signal leaves, so listeners hear nothing of it.
    if (!m_vertices.empty() && !m_indices.empty())
        emit generateTextMesh(&m_vertices, &m_indices);
}

void EmbosserAddPage::ApplyButtonClicked()
{
    // Emitted first: directly connected slots run before initText replaces the text, while
    // m_vertices and m_indices still hold the mesh being applied.
    emit ApplyTextMesh();
    m_posFixed = false;
    m_embosser->initText(QString(), m_font, float(ui->heightDoubleSpinBox->value()));
}

void EmbosserAddPage::SwitchTextMeshMode(bool addmode)
{
    if (!addmode)
        return;
    m_posFixed = false;
    m_embosser->initText(QString(), m_font, float(ui->heightDoubleSpinBox->value()));
    // Places at the origin facing +Z without touching m_textPos, so a later Generate or angle
    // change uses the last clicked place.
    m_embosser->doEmbosser(QVector3D(0, 0, 0), QVector3D(0, 0, 1), float(ui->angleSpinBox->value()));
}
