/*
 * Builds the widgets of the resin form and sets their translated texts. setupUi() stacks
 * label-and-field rows and dividing lines in one vertical layout, so the order of its calls is the
 * order on screen, and ends with retranslateUi(), which can run again when the language changes.
 * The object holds nothing but pointers, null until setupUi() has run; the widgets belong to the
 * form passed in, so deleting this object leaves them alive.
 */
#pragma once
// The form of ResinParaWidget, laid out the way its designer file would be. Derived forms reach
// its widgets by these names.

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui {

class ResinParaWidget {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* resinTypeLabel = nullptr;
    QComboBox* resinTypeComboBox = nullptr;
    // Kept as a member because setupUi() adds a third widget, the currency box, to this row.
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* resinPriceLabel = nullptr;
    // The price amount, buddy of resinPriceLabel. Derived forms hide it through this member, so a
    // new name has to be changed there too.
    QLineEdit* resinPrinceLineEdit = nullptr;
    QComboBox* resinPriceComboBox = nullptr;
    QHBoxLayout* horizontalLayout_11 = nullptr;
    QLabel* resinVolumeLabel = nullptr;
    QLineEdit* resinVolumeLineEdit = nullptr;
    QFrame* resinLine = nullptr;
    QLabel* layerThickLabel = nullptr;
    QLineEdit* LayerThickLineEdit = nullptr;
    QLabel* normalExposureLabel = nullptr;
    QLineEdit* normalExposureLineEdit = nullptr;
    QLabel* offTimeLabel = nullptr;
    QLineEdit* offTimeLineEdit = nullptr;
    QLabel* bottomExposureLabel = nullptr;
    QLineEdit* bottomExposureLineEdit = nullptr;
    QLabel* bottomLayersLabel = nullptr;
    QLineEdit* bottomLayersLineEdit = nullptr;
    QFrame* zParaLine = nullptr;
    QLabel* zHeightLabel = nullptr;
    QDoubleSpinBox* zHeightDoubleSpinBox = nullptr;
    QLabel* zSpeedLabel = nullptr;
    QDoubleSpinBox* zSpeedDoubleSpinBox = nullptr;
    QLabel* zRetractSpeedLabel = nullptr;
    QDoubleSpinBox* zRetractSpeedDoubleSpinBox = nullptr;
    QLabel* sampleLabel = nullptr;
    QComboBox* sampleComboBox = nullptr;

    void setupUi(QWidget* form)
    {
        // A name set earlier by the caller is kept, so style sheet rules that select by it go on
        // matching.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ResinParaWidget"));
        form->resize(326, 453);
        form->setMaximumHeight(715);
        // Passing the form installs this as the form's layout. It must exist before the first
        // row() or separator() call, as both append to it.
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        horizontalLayout = row(form, "horizontalLayout", resinTypeLabel, "resinTypeLabel", resinTypeComboBox,
                               "resinTypeComboBox");
        // Only the top and bottom margins become 0; left and right are read back and passed in
        // unchanged.
        horizontalLayout->setContentsMargins(horizontalLayout->contentsMargins().left(), 0,
                                             horizontalLayout->contentsMargins().right(), 0);
        horizontalLayout_2 = row(form, "horizontalLayout_2", resinPriceLabel, "resinPriceLabel", resinPrinceLineEdit,
                                 "resinPrinceLineEdit");
        // The spacing counts for the whole row, so label, price and currency box stand without a
        // gap.
        horizontalLayout_2->setSpacing(0);
        resinPriceComboBox = new QComboBox(form);
        resinPriceComboBox->setObjectName(QStringLiteral("resinPriceComboBox"));
        // Keeps the box at least two characters wide, even while its list is empty.
        resinPriceComboBox->setMinimumContentsLength(2);
        // row() has already placed the label and the edit, so the box comes third.
        horizontalLayout_2->addWidget(resinPriceComboBox);
        horizontalLayout_11 = row(form, "horizontalLayout_11", resinVolumeLabel, "resinVolumeLabel", resinVolumeLineEdit,
                                  "resinVolumeLineEdit");
        // Divides the resin's type, price and volume from the print values. A form that hides the
        // rows above has to hide this line as well.
        resinLine = separator(form, "resinLine");
        row(form, "horizontalLayout_3", layerThickLabel, "layerThickLabel", LayerThickLineEdit, "LayerThickLineEdit");
        row(form, "horizontalLayout_4", normalExposureLabel, "normalExposureLabel", normalExposureLineEdit,
            "normalExposureLineEdit");
        row(form, "horizontalLayout_5", offTimeLabel, "offTimeLabel", offTimeLineEdit, "offTimeLineEdit");
        row(form, "horizontalLayout_6", bottomExposureLabel, "bottomExposureLabel", bottomExposureLineEdit,
            "bottomExposureLineEdit");
        row(form, "horizontalLayout_7", bottomLayersLabel, "bottomLayersLabel", bottomLayersLineEdit,
            "bottomLayersLineEdit");
        zParaLine = separator(form, "zParaLine");
        row(form, "horizontalLayout_8", zHeightLabel, "zHeightLabel", zHeightDoubleSpinBox, "zHeightDoubleSpinBox");
        row(form, "horizontalLayout_9", zSpeedLabel, "zSpeedLabel", zSpeedDoubleSpinBox, "zSpeedDoubleSpinBox");
        row(form, "horizontalLayout_10", zRetractSpeedLabel, "zRetractSpeedLabel", zRetractSpeedDoubleSpinBox,
            "zRetractSpeedDoubleSpinBox");
        row(form, "horizontalLayout_34", sampleLabel, "sampleLabel", sampleComboBox, "sampleComboBox");
        // All labels must exist by now, because retranslateUi() writes through their pointers
        // without a check.
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        // The context "ResinParaWidget" is part of the lookup key and has to match the translation
        // files; without a match translate() returns the English text.
        auto tr = [](const char* text) { return QCoreApplication::translate("ResinParaWidget", text); };
        form->setWindowTitle(tr("Form"));
        resinTypeLabel->setText(tr("Resin Type:"));
        resinPriceLabel->setText(tr("Resin Price:"));
        resinVolumeLabel->setText(tr("Resin Volume(ml):"));
        layerThickLabel->setText(tr("Layer Thickness(mm):"));
        normalExposureLabel->setText(tr("Normal Exposure Time(s):"));
        offTimeLabel->setText(tr("Off Time(s):"));
        bottomExposureLabel->setText(tr("Bottom Exposure Time(s):"));
        bottomLayersLabel->setText(tr("Bottom layers:"));
        zHeightLabel->setText(tr("Z Lift Distance(mm):"));
        zSpeedLabel->setText(tr("Z Lift Speed(mm/s):"));
        zRetractSpeedLabel->setText(tr("Z Retract Speed(mm/s):"));
        sampleLabel->setText(tr("Anti-alias :"));
    }

private:
    // Field is deduced from the member passed in: a QLineEdit* member yields a line edit, a
    // QComboBox* member a combo box. label and field are references to pointers, so the new
    // widgets land directly in the class's members. Field needs a constructor that takes the
    // parent widget.
    template <typename Field>
    QHBoxLayout* row(QWidget* form, const char* layoutName, QLabel*& label, const char* labelName, Field*& field,
                     const char* fieldName)
    {
        auto* layout = new QHBoxLayout;
        layout->setObjectName(QString::fromLatin1(layoutName));
        label = new QLabel(form);
        label->setObjectName(QString::fromLatin1(labelName));
        field = new Field(form);
        field->setObjectName(QString::fromLatin1(fieldName));
        // With a buddy set, an '&' in a label's translation becomes a shortcut that moves the
        // focus to the field.
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field);
        // The layout was created without a parent; adding it here hands its ownership to
        // verticalLayout.
        verticalLayout->addLayout(layout);
        return layout;
    }

    QFrame* separator(QWidget* form, const char* name)
    {
        auto* line = new QFrame(form);
        line->setObjectName(QString::fromLatin1(name));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);
        return line;
    }
};

} // namespace Ui
