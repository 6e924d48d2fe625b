/*
 * Puts one wizard dialog into a frameless window, passes the dialog's signals on as its own and
 * reads results straight from the dialog. getConfigureWindow sets both pointers together and the
 * window's destruction clears them, so the accessors need only test m_dialog. They return
 * references into the dialog's data, or to empty members while there is no dialog.
 */
#include "visage.h"
#include "dialogfacegen.h"
#include "framelesswindow.h"
#include "visagelog_p.h"

#include <QIcon>

Q_LOGGING_CATEGORY(lcVisage, "orl.visage", QtInfoMsg)

Visage::Visage(QObject *parent) : QObject(parent) {}

Visage::~Visage() = default;

QDialog *Visage::getConfigureWindow(QWidget *parent, const QString &title, const QIcon &icon)
{
    if (m_window)
        return m_window;
    auto *window = new FramelessWindow(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // With this as context the connection ends when the Visage goes first, so a window left open
    // never writes to a destroyed object.
    connect(window, &QObject::destroyed, this, [this] {
        m_window = nullptr;
        m_dialog = nullptr;
    });
    auto *dialog = new DialogFaceGen(parent);
    dialog->setObjectName(QStringLiteral("DialogFaceGen"));
    dialog->setWindowTitle(title);
    dialog->setWindowIcon(icon);
    // The window becomes the dialog's parent here, so closing it deletes both.
    window->initChild(dialog);
    connect(dialog, &DialogFaceGen::faceGenStarted, this, &Visage::faceGenStarted);
    connect(dialog, &DialogFaceGen::faceGenFinished, this, &Visage::faceGenFinished);
    connect(dialog, &DialogFaceGen::progressChanged, this, &Visage::progressChanged);
    m_window = window;
    m_dialog = dialog;
    return window;
}

const std::vector<float> &Visage::getVertices()
{
    return m_dialog ? m_dialog->vertices() : m_noVertices;
}

const std::vector<int> &Visage::getIndices()
{
    return m_dialog ? m_dialog->indices() : m_noIndices;
}

const QList<QPointF> &Visage::getUserMarksFront() const
{
    return m_dialog ? m_dialog->userMarksFront() : m_noMarks;
}

const QList<QPointF> &Visage::getUserMarksRight() const
{
    return m_dialog ? m_dialog->userMarksRight() : m_noMarks;
}

const QList<QPointF> &Visage::getUserMarksLeft() const
{
    return m_dialog ? m_dialog->userMarksLeft() : m_noMarks;
}
