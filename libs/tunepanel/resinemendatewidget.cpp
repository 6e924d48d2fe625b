/*
 * Shows two lists of resin types, one built in and one editable, and turns clicks and buttons into
 * signals carrying a type name. The buttons reach their slots by object name, through
 * connectSlotsByName at the end of the constructor. Adding or deleting changes the custom model
 * first, then reports the change, then emits the view's clicked signal by hand so that itemClicked
 * asks for the values of the row now current. Warnings leave as text, and the next edit of the
 * name field takes them back with an empty one.
 */
#include "resinemendatewidget_p.h"

#include "formparts_p.h"
#include "formteardown.h"
#include "resinparaconversation.h"
#include "tunepanellog_p.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QVBoxLayout>

using FormParts::named;
using FormParts::iconButton;

namespace {

// A type name becomes a template file name in the resin folder, so it must stay a plain name.
bool isPlainName(const QString& name)
{
    // A name of nothing but white space counts as empty; spaces around other text are accepted and
    // kept.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

ResinEmendateWidget::ResinEmendateWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ResinEmendateWidget"));
    resize(359, 517);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(layout->contentsMargins().left(), 20, layout->contentsMargins().right(),
                               layout->contentsMargins().bottom());
    auto* defaultRow = new QHBoxLayout;
    m_defaultLabel = named<QLabel>(this, "defaultLabel");
    m_defaultLabel->setMinimumHeight(16);
    m_resetDefault = iconButton(this, "resetDefaultButton", 24);
    defaultRow->addWidget(m_defaultLabel);
    defaultRow->addStretch();
    defaultRow->addWidget(m_resetDefault);
    layout->addLayout(defaultRow);
    m_defaultView = named<QListView>(this, "defaultListView");
    m_defaultView->setMaximumHeight(128);
    layout->addWidget(m_defaultView);
    layout->addSpacing(20);
    auto* customRow = new QHBoxLayout;
    m_customLabel = named<QLabel>(this, "customLabel");
    m_resetCustom = iconButton(this, "resetCustomButton", 24);
    customRow->addWidget(m_customLabel);
    customRow->addStretch();
    customRow->addWidget(m_resetCustom);
    layout->addLayout(customRow);
    m_customView = named<QListView>(this, "customListView");
    layout->addWidget(m_customView);
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, addRow->contentsMargins().top(), 0, addRow->contentsMargins().bottom());
    m_typeLabel = named<QLabel>(this, "resinTypeLabel");
    m_resinEdit = named<QLineEdit>(this, "resinEdit");
    m_add = named<QPushButton>(this, "addButton");
    m_del = named<QPushButton>(this, "delButton");
    for (QWidget* w : std::initializer_list<QWidget*>{m_typeLabel, m_resinEdit, m_add, m_del}) {
        w->setMinimumHeight(16);
        addRow->addWidget(w);
    }
    layout->addLayout(addRow);

    mDefaultModel = new QStringListModel(this);
    mCustomModel = new QStringListModel(this);
    m_defaultView->setModel(mDefaultModel);
    m_customView->setModel(mCustomModel);
    // One slot serves both views and tells them apart by the index's model. Editing in place is
    // switched off because QStringListModel items are editable by default, and a rename there
    // would send no signal from this class.
    for (QListView* view : {m_defaultView, m_customView}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(view, &QListView::clicked, this, &ResinEmendateWidget::itemClicked);
    }
    m_resinEdit->setText(QStringLiteral("Custom_1"));
    // Sends the empty warning once per shown message, not on every keystroke.
    connect(m_resinEdit, &QLineEdit::textChanged, this, [this] {
        if (mWarningShown) {
            mWarningShown = false;
            emit warning(QString());
        }
    });
    retranslateUi();
    refreshDefaultTypes();
    // Matches slots such as on_addButton_clicked to child object names, so it has to follow the
    // creation of the children. Renaming a button or its slot alone breaks the connection without
    // a compile error.
    QMetaObject::connectSlotsByName(this);
}

ResinEmendateWidget::~ResinEmendateWidget() { silenceForTeardown(this); }

void ResinEmendateWidget::setDefaultTypes(const QStringList& types)
{
    {
        const QSignalBlocker blocker(mDefaultModel);
        mDefaultModel->setStringList(types);
    }
    refreshDefaultTypes();
}

// Replacing the list resets the model and the view loses its current row, so Delete and the custom
// reset do nothing until a row is picked again.
void ResinEmendateWidget::setCustomTypes(const QStringList& types) { mCustomModel->setStringList(types); }

// Fetches the names anew on each call, which is how the list follows a change of language. The
// model reset also drops the current row of the view.
void ResinEmendateWidget::refreshDefaultTypes() { mDefaultModel->setStringList(ResinParaConversation::getStringList()); }

void ResinEmendateWidget::itemClicked(QModelIndex modelIndex)
{
    // Built-in types can't be deleted, and while one is picked Add is disabled too; a click on a
    // custom type enables both buttons again.
    const bool isDefault = modelIndex.model() == mDefaultModel;
    m_add->setEnabled(!isDefault);
    m_del->setEnabled(!isDefault);
    emit resinTypeClicked(ResinParaConversation::getEnString(modelIndex.data().toString()));
}

void ResinEmendateWidget::warn(const QString& text)
{
    emit warning(text);
    mWarningShown = true;
}

void ResinEmendateWidget::on_addButton_clicked()
{
    const QString name = m_resinEdit->text();
    // The comparison is exact, case included, and uses the built-in names as they are shown. It
    // comes before the check of characters, so a duplicate gets its own message.
    if (mCustomModel->stringList().contains(name) || mDefaultModel->stringList().contains(name)) {
        warn(tr("Resin Type Defined Before!"));
        return;
    }
    if (!isPlainName(name)) {
        warn(tr("Resin Type Name Not Allowed: use a name without \"/\", \"\\\" or control characters!"));
        return;
    }
    // Appends at the end: with three types the new row is 3. insertRows creates it empty and
    // setData then fills in the name.
    const int row = mCustomModel->rowCount();
    mCustomModel->insertRows(row, 1);
    const QModelIndex index = mCustomModel->index(row);
    mCustomModel->setData(index, name);
    // Sent before the click below, so listeners know the new type by the time its values are
    // requested.
    emit resinTypeAdded(name);
    qCDebug(lcTunepanel) << "on_addButton_clicked" << name;
    m_customView->setCurrentIndex(index);
    // setCurrentIndex alone emits no clicked signal; without this line the new type would be
    // current but never loaded.
    emit m_customView->clicked(index);
}

void ResinEmendateWidget::on_delButton_clicked()
{
    const QModelIndex current = m_customView->currentIndex();
    // The last custom type can't be deleted.
    if (mCustomModel->rowCount() == 1 || !current.isValid())
        return;
    // The name has to be read before the removal, which makes this index stale.
    const QString name = current.data().toString();
    mCustomModel->removeRows(current.row(), 1);
    emit resinTypeDelete(name);
    // The view has moved on to a neighbour: with rows A, B, C and B deleted, C becomes current at
    // row 1. It is read after the signal because a listener that replaces the list leaves no
    // current row.
    const QModelIndex next = m_customView->currentIndex();
    if (next.isValid())
        emit m_customView->clicked(next);
}

void ResinEmendateWidget::on_resetDefaultButton_clicked()
{
    const QModelIndex current = m_defaultView->currentIndex();
    if (current.isValid())
        emit resinTypeReset(ResinParaConversation::getEnString(current.data().toString()));
}

void ResinEmendateWidget::on_resetCustomButton_clicked()
{
    const QModelIndex current = m_customView->currentIndex();
    if (current.isValid())
        emit resinTypeReset(current.data().toString());
}

void ResinEmendateWidget::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_defaultLabel->setText(tr("Default Resin Type:"));
    m_customLabel->setText(tr("Custom Resin Type:"));
    m_typeLabel->setText(tr("ResinType:"));
    m_add->setText(tr("Add"));
    m_del->setText(tr("Delete"));
}

void ResinEmendateWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The labels and the built-in names are renewed separately, as retranslateUi does not
        // touch the models.
        retranslateUi();
        refreshDefaultTypes();
    }
}

// A QWidget subclass does not paint a style sheet background by itself, hence the explicit call.
void ResinEmendateWidget::paintEvent(QPaintEvent*) { FormParts::paintStyledBackground(this); }
