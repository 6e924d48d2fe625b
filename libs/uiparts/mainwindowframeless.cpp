/*
 * Assembles a window without a system frame from a title bar, a line and a nested content area,
 * stacked in one vertical layout. The helper is created before the title bar, which hands it the
 * height of the draggable band. Language changes reach derived classes through retranslateUi.
 */
#include "mainwindowframeless.h"

#include "frameline_p.h"
#include "framelesshelper_p.h"
#include "framelesstitlebar_p.h"

#include <QEvent>
#include <QIcon>
#include <QVBoxLayout>

MainWindowFrameless::MainWindowFrameless(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindowFrameless"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAutoFillBackground(false);

    m_contentContainer = new QWidget(this);
    auto* containerLayout = new QVBoxLayout(m_contentContainer);
    containerLayout->setSpacing(0);
    containerLayout->setContentsMargins(0, 0, 0, 0);

    auto* helper = new FramelessHelper(this);
    helper->watchWidget(this);
    helper->setMoveEnabled(true);
    helper->setResizeEnabled(true);

    m_titleBar = new FramelessTitleBar(this);
    m_titleBar->setHelper(helper);

    auto* line = new FrameLine(1, this);

    // Title and icon are set after the title bar exists, because its event filter copies them from
    // the change events sent here.
    setWindowTitle(tr("VELMORIA Orlindesk"));
    setWindowIcon(QIcon(QStringLiteral(":/Platform/Icon/OrlinSlicer.png")));

    m_contentArea = new QWidget(m_contentContainer);
    auto* contentLayout = new QVBoxLayout(m_contentArea);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->addWidget(m_contentArea);

    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setSpacing(0);
    // The margin leaves a strip of three pixels around the window that no child widget covers.
    frameLayout->setContentsMargins(3, 3, 3, 3);
    frameLayout->addWidget(m_titleBar);
    frameLayout->addWidget(line);
    frameLayout->addWidget(m_contentContainer);
}

// Adds to the layout and replaces nothing: a second widget appears below the first. The layout
// makes the content area the widget's parent.
void MainWindowFrameless::setContent(QWidget* widget) { m_contentArea->layout()->addWidget(widget); }

void MainWindowFrameless::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Empty hook for derived classes. It runs on a language change, not from the constructor, so they
// must set their first texts themselves.
void MainWindowFrameless::retranslateUi() {}
