#include "orltest.h"

#include <QOpenGLFunctions>

namespace OrlTest {

ScratchFolders::ScratchFolders()
{
    qputenv("ORLINDESK_APP_DIR", m_app.path().toLocal8Bit());
    qputenv("ORLINDESK_TEMP_DIR", m_temp.path().toLocal8Bit());
}

QSurfaceFormat compatibilityFormat(int samples)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 0);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(samples);
    return format;
}

GlContext::GlContext() : m_surface(std::make_unique<QOffscreenSurface>()), m_context(std::make_unique<QOpenGLContext>())
{
    const QSurfaceFormat format = compatibilityFormat();
    m_surface->setFormat(format);
    m_surface->create();
    m_context->setFormat(format);
    m_valid = m_surface->isValid() && m_context->create() && makeCurrent();
}

GlContext::~GlContext()
{
    if (m_context->isValid()) m_context->doneCurrent();
}

bool GlContext::makeCurrent() { return m_context->makeCurrent(m_surface.get()); }

QString GlContext::versionString() const
{
    if (!m_valid) return QString();
    const auto *version = m_context->functions()->glGetString(GL_VERSION);
    return version ? QString::fromLatin1(reinterpret_cast<const char *>(version)) : QString();
}

} // namespace OrlTest
