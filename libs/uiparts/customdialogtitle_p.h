/*
 * Creates a row with the title label between two stretching spacers and a fixed close button at
 * the right end, then fills in the texts. setupUi must run before any member is used, since the
 * pointers are null until then.
 */
#pragma once
// The form of CustomDialogTitle, laid out the way the designer file of the strip would be.

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

namespace Ui {

// Holds plain pointers only. The widgets belong to the form and the spacers to the layout, so
// deleting this object frees none of them.
class CustomDialogTitle {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QLabel* titleLabel = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;
    QPushButton* closeButton = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("CustomDialogTitle"));
        form->resize(638, 36);
        horizontalLayout = new QHBoxLayout(form);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setContentsMargins(5, 5, 5, 5);
        // With hints of 228 and 227 the two spacers share the free width almost evenly, which
        // keeps the label near the middle of the space beside the button.
        horizontalSpacer = new QSpacerItem(228, 15, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        titleLabel = new QLabel(form);
        titleLabel->setObjectName(QStringLiteral("titleLabel"));
        horizontalLayout->addWidget(titleLabel);
        horizontalSpacer_2 = new QSpacerItem(227, 15, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer_2);
        closeButton = new QPushButton(form);
        closeButton->setObjectName(QStringLiteral("closeButton"));
        closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Equal minimum and maximum pin the size. The 26 pixel height just fits a 36 pixel strip
        // with margins of 5 above and below.
        closeButton->setMinimumSize(QSize(45, 26));
        closeButton->setMaximumSize(QSize(45, 26));
        // A click on the button leaves the keyboard focus where it was in the dialog.
        closeButton->setFocusPolicy(Qt::NoFocus);
        closeButton->setContextMenuPolicy(Qt::NoContextMenu);
        closeButton->setIconSize(QSize(34, 26));
        horizontalLayout->addWidget(closeButton);

        retranslateUi(form);
        // Matches slots named in the on_object_signal pattern, so the object names must be set
        // first. The strip's onClicked does not fit that pattern and is connected by hand.
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("CustomDialogTitle", "Form"));
        titleLabel->setText(QCoreApplication::translate("CustomDialogTitle", "Orlindesk"));
        closeButton->setToolTip(QCoreApplication::translate("CustomDialogTitle", "Close"));
    }
};

} // namespace Ui
