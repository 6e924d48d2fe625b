/*
 * Offers three exclusive radio buttons whose position in mPreferButtons is the preference number.
 * Setting a preference from code is silent, while a click is turned back into a position and
 * emitted. Creation order, captions and emitted numbers all depend on that list, so they have to
 * change together.
 */
#include "configslicewidget_p.h"

#include "formteardown.h"

#include <QEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

ConfigSliceWidget::ConfigSliceWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ConfigSliceWidget"));
    resize(304, 103);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 6);
    m_box = new QGroupBox(this);
    m_box->setObjectName(QStringLiteral("preferGroupBox"));
    auto* buttons = new QVBoxLayout(m_box);
    buttons->setObjectName(QStringLiteral("verticalLayout_3"));
    buttons->setContentsMargins(0, 0, 0, 6);
    // The shared parent m_box makes the buttons exclude one another, and the order of the names
    // fixes their numbers as 0, 1 and 2.
    for (const char* name : {"qualityRadioButton", "speedRadioButton", "highspeedRadioButton"}) {
        auto* button = new QRadioButton(m_box);
        button->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(button);
        mPreferButtons.append(button);
        connect(button, &QRadioButton::clicked, this, &ConfigSliceWidget::ChangePrefer);
    }
    layout->addWidget(m_box);
    // Needs all three buttons in the list, since the captions are set by position.
    retranslateUi();
}

ConfigSliceWidget::~ConfigSliceWidget() { silenceForTeardown(this); }

void ConfigSliceWidget::setPrefer(int prefer)
{
    // Auto-exclusive buttons refuse to be unchecked one by one, so exclusivity is lifted while
    // the buttons are set.
    for (int i = 0; i < mPreferButtons.size(); ++i) {
        QRadioButton* button = mPreferButtons.at(i);
        const QSignalBlocker blocker(button);
        button->setAutoExclusive(false);
        // A number outside the list, such as -1, leaves every button unchecked.
        button->setChecked(i == prefer);
        button->setAutoExclusive(true);
    }
}

void ConfigSliceWidget::ChangePrefer()
{
    // Counts the unchecked buttons before the checked one: with "High Speed" checked it emits 2.
    // Called with none checked, it emits the list size, 3.
    int checked = 0;
    while (checked < mPreferButtons.size() && !mPreferButtons.at(checked)->isChecked())
        ++checked;
    emit PreferChanged(checked);
}

void ConfigSliceWidget::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_box->setTitle(tr("Prefer"));
    mPreferButtons.at(0)->setText(tr("Quality"));
    mPreferButtons.at(1)->setText(tr("Speed"));
    mPreferButtons.at(2)->setText(tr("High Speed"));
}

void ConfigSliceWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
