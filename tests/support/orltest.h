#pragma once
// Shared helpers of the test executables.

#include <QObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace OrlTest {

// Points the application and temporary folders at throw-away folders. Create it before
// anything asks for those folders (they are resolved once per process), e.g. in main or
// initTestCase, and keep it alive for the whole test run.
class ScratchFolders {
public:
    // appSubfolder puts the application folder that deep inside its scratch folder (e.g.
    // "a/b/app"), so that a test can see files written beside it by paths that climb out.
    explicit ScratchFolders(const QString &appSubfolder = QString());
    QString appDir() const;
    QString appScratch() const { return m_app.path(); }
    QString tempDir() const { return m_temp.path(); }
    // Empties the application folder, keeping the folder itself.
    void clearAppDir() const;
    // Files in the application scratch folder that lie outside the application folder.
    QStringList filesBesideAppDir() const;

private:
    QTemporaryDir m_app;
    QTemporaryDir m_temp;
    QString m_appSubfolder;
};

// Points the native settings store of this process into folder, under an application name of
// its own, so that every run starts from an empty store.
void useThrowAwayStore(const QString &folder, const QString &application);

// The child of root named name, with a warning naming it when there is none (a form whose
// object names changed).
template <typename T>
T *control(QObject *root, const char *name)
{
    T *child = root->findChild<T *>(QLatin1String(name));
    if (!child)
        qWarning("no control %s", name);
    return child;
}

// Copies every file below from into the same place below to, making the folders on the way.
void copyTree(const QString &from, const QString &to);

// The key=value lines of one section of an INI file, sorted; empty when the file or the
// section is missing.
QStringList iniSection(const QString &path, const QString &name);
// The section names of an INI file, sorted.
QStringList iniSections(const QString &path);

// The surface format the program uses: OpenGL 3.0 compatibility with 24-bit depth and 8-bit
// stencil. Mesa answers a bare compatibility request with a core context unless deprecated
// functions are asked for as well.
QSurfaceFormat compatibilityFormat(int samples = 0);

// An offscreen OpenGL context made current on creation; isValid() is false when the platform
// has no OpenGL (then the test should QSKIP or fail, as it sees fit).
class GlContext {
public:
    GlContext();
    ~GlContext();
    bool isValid() const { return m_valid; }
    QOpenGLContext *context() const { return m_context.get(); }
    QOffscreenSurface *surface() const { return m_surface.get(); }
    bool makeCurrent();
    // The GL_VERSION string of the context, which tells the profile truly obtained.
    QString versionString() const;

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    bool m_valid = false;
};

} // namespace OrlTest
