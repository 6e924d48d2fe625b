#pragma once
// Shared helpers of the test executables.

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace OrlTest {

// Points the application and temporary folders at throw-away folders. Create it before
// anything asks for those folders (they are resolved once per process), e.g. in main or
// initTestCase, and keep it alive for the whole test run.
class ScratchFolders {
public:
    ScratchFolders();
    QString appDir() const { return m_app.path(); }
    QString tempDir() const { return m_temp.path(); }

private:
    QTemporaryDir m_app;
    QTemporaryDir m_temp;
};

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
