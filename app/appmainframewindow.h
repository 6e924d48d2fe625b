#pragma once
// The program's top-level window: the frameless frame around the model main window. It keeps
// its own geometry in the native settings store and hands the command-line files on.

#include "mainwindowframeless.h"

#include <QStringList>

class ModelMainWindow;

class AppMainFrameWindow : public MainWindowFrameless {
    Q_OBJECT
public:
    explicit AppMainFrameWindow(QWidget* parent = nullptr);
    ~AppMainFrameWindow() override;

    void setContent(ModelMainWindow* content);
    ModelMainWindow* content() const { return m_content; }
    void openFiles(const QStringList& files);

private:
    // A child of the content area: it dies with the frame.
    ModelMainWindow* m_content = nullptr;
};
