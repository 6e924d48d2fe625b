/*
 * Checks that the test environment supplies an OpenGL context usable by rendering tests. One test
 * rejects a core profile and resolves the OpenGL 3.0 functions; the other clears a small offscreen
 * framebuffer and reads its stencil and colour back. Each builds its own context, which must exist
 * before functions are resolved or a framebuffer is created.
 */
#include "orltest.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_0>
#include <QtTest>

class TestGlContext : public QObject {
    Q_OBJECT
private slots:
    void compatibilityContext();
    void framebufferWithStencil();
};

void TestGlContext::compatibilityContext()
{
    OrlTest::GlContext gl;
    QVERIFY2(gl.isValid(), "no OpenGL context: run the tests under the X server of the test command");
    const QString version = gl.versionString();
    QVERIFY2(!version.contains("Core"), qPrintable("got a core profile: " + version));
    QOpenGLFunctions_3_0 functions;
    QVERIFY2(functions.initializeOpenGLFunctions(), qPrintable("no OpenGL 3.0 functions on " + version));
}

void TestGlContext::framebufferWithStencil()
{
    OrlTest::GlContext gl;
    QVERIFY(gl.isValid());
    QOpenGLFunctions_3_0 f;
    QVERIFY(f.initializeOpenGLFunctions());

    QOpenGLFramebufferObject fbo(4, 1, QOpenGLFramebufferObject::CombinedDepthStencil);
    QVERIFY(fbo.isValid());
    QVERIFY(fbo.bind());
    f.glViewport(0, 0, 4, 1);
    f.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    // A non-zero value, so that reading 5 back shows the clear really reached a stencil buffer;
    // the variable it is read into starts at 0.
    f.glClearStencil(5);
    f.glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    GLubyte stencil = 0;
    f.glReadPixels(2, 0, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    QCOMPARE(int(stencil), 5);
    QCOMPARE(f.glGetError(), GLenum(GL_NO_ERROR));

    const QImage image = fbo.toImage();
    QCOMPARE(image.size(), QSize(4, 1));
    QCOMPARE(image.pixelColor(3, 0), QColor(Qt::red));
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestGlContext test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_glcontext.moc"
