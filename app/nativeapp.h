#pragma once
// The application object: it builds the frame with the model window inside and keeps the
// command line, whose files open once the frame is shown.

#include <QApplication>
#include <QStringList>

class AppMainFrameWindow;

class NativeApp : public QApplication {
public:
    NativeApp(int& argc, char** argv);
    ~NativeApp() override;

    // What must hold before the application object exists: high-DPI scaling, the names that
    // scope every QSettings store, the default OpenGL format, and debug output of the
    // program's own categories off unless QT_LOGGING_RULES asks for it.
    static void setUpProcess();
    // False when neither an X nor a Wayland display is named and no Qt platform is forced, so
    // that a window would never be seen.
    static bool hasDisplay();

    AppMainFrameWindow* frame() const { return m_frame; }
    // Opens arguments 1 .. n in command-line order; the program path is never opened.
    void openCommandLineFiles();

protected:
    // Files handed over by the desktop are ignored: only the command line opens files.
    bool event(QEvent* event) override;

private:
    AppMainFrameWindow* m_frame = nullptr;
    int m_argc = 0;
    QStringList m_arguments;
};
