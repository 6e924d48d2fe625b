/*
 * Creates the five tool buttons and the spacer in one vertical layout and leaves them as public
 * pointers for the owning widget to use. setupUi must run before anything else, since the pointers
 * are null until then and retranslateUi goes through the buttons. The private helper gives the
 * buttons their common settings and appends them to the layout, so the order of its calls is the
 * order on screen.
 */
#pragma once
// The form of LeftBarsWidget, laid out the way its designer file would be.

#include <QCoreApplication>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui {

class LeftBarsWidget {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QToolButton* moveButton = nullptr;
    QToolButton* rotateButton = nullptr;
    QToolButton* scaleButton = nullptr;
    QToolButton* layoutButton = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QToolButton* sliceButton = nullptr;

    void setupUi(QWidget* form)
    {
        // A name given by the caller is kept.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("LeftBarsWidget"));
        form->resize(80, 420);
        form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The selectors match the object names that toolButton sets below; renaming a button there
        // without changing its rule here would lose the transparent background.
        form->setStyleSheet(QStringLiteral(
            "#moveButton{background: transparent;}\n#moveButton:pressed{background: transparent;}\n"
            "#rotateButton{background: transparent;}\n#rotateButton:pressed{background: transparent;}\n"
            "#scaleButton{background: transparent;}\n#scaleButton:pressed{background: transparent;}\n"
            "#layoutButton{background: transparent;}\n#layoutButton:pressed{background: transparent;}\n"
            "#sliceButton{background: transparent;}\n#sliceButton:pressed{background: transparent;}"));
        // Must exist before the first toolButton call, which adds to it.
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        moveButton = toolButton(form, "moveButton");
        rotateButton = toolButton(form, "rotateButton");
        scaleButton = toolButton(form, "scaleButton");
        layoutButton = toolButton(form, "layoutButton");
        // Sets the slice button apart from the four tools above it. The layout owns the spacer
        // once it is added; the pointer is kept so that its height can be changed later.
        verticalSpacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout->addItem(verticalSpacer);
        sliceButton = toolButton(form, "sliceButton");

        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("LeftBarsWidget", "Form"));
        for (QToolButton* button : {moveButton, rotateButton, scaleButton, layoutButton, sliceButton})
            button->setText(QString());
    }

private:
    QToolButton* toolButton(QWidget* form, const char* name)
    {
        auto* button = new QToolButton(form);
        button->setObjectName(QString::fromLatin1(name));
        // Lets the buttons grow beyond their size hint and share the bar's height between them.
        button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        button->setIconSize(QSize(64, 64));
        verticalLayout->addWidget(button);
        return button;
    }
};

} // namespace Ui
