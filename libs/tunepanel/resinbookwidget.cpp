/*
 * Wires a list of resin types to an editor form and relays between them and the outside. Clicks,
 * additions, deletions and resets in the list, and edits in the form, are connected signal to
 * signal, so no slot here handles them. The answer to a click comes back through
 * resinTempTypeLoaded, which fills the form; changed type lists come through
 * resinTempTypeListChanged, which reaches only the form.
 */
#include "resinbookwidget.h"

#include "customdialogtitle.h"
#include "formteardown.h"
#include "resinemendatewidget_p.h"
#include "resinparaconversation.h"
#include "resinparawidget.h"
#include "resinparawidget_p.h"
#include "tunepanellog_p.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The template editor: the resin form with its type fixed to the template picked on the left.
class ResinSliceTempWidget : public ResinParaWidget {
public:
    explicit ResinSliceTempWidget(QWidget* parent)
        : ResinParaWidget(parent)
    {
        ui->resinTypeComboBox->setEnabled(false);
    }
};

} // namespace

ResinBookWidget::ResinBookWidget(QWidget* parent)
    : QDialog(parent)
{
    // An accepted close deletes the dialog, so it must live on the heap and its pointer is dead
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ResinBookWidget"));
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* title = new CustomDialogTitle(48, this);
    // The filter goes in before the title is set, so the title bar object already sees that window
    // title change.
    installEventFilter(title);
    setWindowTitle(tr("Resin Book"));

    m_editor = new ResinSliceTempWidget(this);
    m_splitter = new QSplitter(this);
    m_list = new ResinEmendateWidget(m_splitter);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_editor);
    m_splitter->setChildrenCollapsible(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setContentsMargins(6, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(m_splitter);
    layout->addWidget(m_status);

    QFile sheet(QStringLiteral(":/ResinBookWidget.qss"));
    // If the sheet can't be opened, the dialog simply gets no style sheet of its own.
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
    setWindowTitle(tr("Resin Book"));

    connect(m_list, &ResinEmendateWidget::resinTypeClicked, this, &ResinBookWidget::resinTempTypeClicked);
    connect(m_list, &ResinEmendateWidget::resinTypeAdded, this, &ResinBookWidget::resinTempTypeAdded);
    connect(m_list, &ResinEmendateWidget::resinTypeDelete, this, &ResinBookWidget::resinTempTypeDeleted);
    connect(m_list, &ResinEmendateWidget::resinTypeReset, this, &ResinBookWidget::resinTempParaReset);
    // The list also sends an empty text, which clears this line again.
    connect(m_list, &ResinEmendateWidget::warning, m_status, &QLabel::setText);
    connect(m_editor, &ResinParaWidget::resinParaChanged, this, &ResinBookWidget::resinTempParaChanged);
}

// Runs before the QObject base destructor deletes the children, while list and editor still exist.
ResinBookWidget::~ResinBookWidget() { silenceForTeardown(this); }

void ResinBookWidget::setResinList(const QStringList& factoryTypes, const QStringList& customTypes)
{
    m_list->setDefaultTypes(ResinParaConversation::getStringList());
    m_list->setCustomTypes(customTypes);
    m_editor->setTypeList(factoryTypes + customTypes);
}

void ResinBookWidget::resinTempTypeLoaded(ResinPara para)
{
    qCDebug(lcTunepanel) << "ResinBookWidget::resinTempTypeLoaded" << para.type;
    m_editor->setResinPara(para);
    m_editor->setResinType(para.type);
}

void ResinBookWidget::resinTempTypeListChanged(QStringList deflist, QStringList customlist)
{
    m_editor->setTypeList(deflist + customlist);
}

void ResinBookWidget::retranslateUi() { setWindowTitle(tr("Resin Book")); }

void ResinBookWidget::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only the window title is set here; Qt passes the language change on to the child widgets,
    // which update their own texts.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
