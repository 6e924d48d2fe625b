/*
 * Builds a 3 x 3 grid with buttons in the centre and on its four sides, the corners left empty.
 * setupUi sets the style sheet, creates the layout, fills it through button() and ends with the
 * texts. The buttons look like images because the sheet finds each one by its object name.
 */
#pragma once
// The form of ViewerBarsWidget, laid out the way its designer file would be.

#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QWidget>

namespace Ui {

class ViewerBarsWidget {
public:
    QGridLayout* gridLayout = nullptr;
    QPushButton* UpButton = nullptr;
    QPushButton* LeftButton = nullptr;
    QPushButton* CenterButton = nullptr;
    QPushButton* RightButton = nullptr;
    QPushButton* DownButton = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ViewerBarsWidget"));
        form->resize(113, 113);
        QString sheet;
        for (const char* dir : {"Up", "Down", "Left", "Right", "Center"}) {
            const QString name = QString::fromLatin1(dir);
            const QString image = name.toLower();
            // "Up" yields rules for #UpButton with view_up.png and view_up_press.png, so the
            // object names given below must match these selectors. The two-argument arg() fills
            // both placeholders in one pass.
            sheet += QStringLiteral("#%1Button{background: transparent; image: url(:/Platform/Icon/view_%2.png);}\n"
                                    "#%1Button:pressed{image: url(:/Platform/Icon/view_%2_press.png);}\n")
                         .arg(name, image);
        }
        form->setStyleSheet(sheet);
        // Has to exist before the first button() call, which adds to it.
        gridLayout = new QGridLayout(form);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(2, 2, 2, 2);
        UpButton = button(form, "UpButton", 0, 1);
        LeftButton = button(form, "LeftButton", 1, 0);
        CenterButton = button(form, "CenterButton", 1, 1);
        RightButton = button(form, "RightButton", 1, 2);
        DownButton = button(form, "DownButton", 2, 1);

        // Dereferences all five button pointers, so it can run only after they are created.
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("ViewerBarsWidget", "Form"));
        for (QPushButton* b : {UpButton, LeftButton, CenterButton, RightButton, DownButton})
            b->setText(QString());
    }

private:
    QPushButton* button(QWidget* form, const char* name, int row, int column)
    {
        auto* b = new QPushButton(form);
        b->setObjectName(QString::fromLatin1(name));
        // Lets the buttons grow with the form and share its space.
        b->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        b->setIconSize(QSize(32, 32));
        gridLayout->addWidget(b, row, column);
        return b;
    }
};

} // namespace Ui
