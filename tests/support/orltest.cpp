/*
 * Gives tests their own folders, settings store and OpenGL context, and reads ini files back for
 * comparison. ScratchFolders publishes its paths through environment variables, so it has to be
 * created before the code that reads them. The ini readers sort their results, which makes
 * comparisons independent of the order in the file.
 */
#include "orltest.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLFunctions>
#include <QSettings>

namespace OrlTest {

ScratchFolders::ScratchFolders(const QString &appSubfolder) : m_appSubfolder(appSubfolder)
{
    QDir().mkpath(appDir());
    qputenv("ORLINDESK_APP_DIR", appDir().toLocal8Bit());
    qputenv("ORLINDESK_TEMP_DIR", m_temp.path().toLocal8Bit());
}

QString ScratchFolders::appDir() const
{
    return m_appSubfolder.isEmpty() ? m_app.path() : m_app.path() + QLatin1Char('/') + m_appSubfolder;
}

void ScratchFolders::clearAppDir() const
{
    // The folder itself goes too, so it is made again to leave an empty one that exists.
    QDir(appDir()).removeRecursively();
    QDir().mkpath(appDir());
}

void useThrowAwayStore(const QString &folder, const QString &application)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QCoreApplication::setOrganizationName(QStringLiteral("ORLINDESKTEST"));
    QCoreApplication::setApplicationName(application);
}

QStringList ScratchFolders::filesBesideAppDir() const
{
    // The trailing slash keeps a sibling such as "app2" from passing as part of "app". Without a
    // subfolder the two roots are the same and the result is empty.
    const QString inside = QDir(appDir()).absolutePath() + QLatin1Char('/');
    QStringList beside;
    QDirIterator it(m_app.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(it.next()).absolutePath();
        if (!file.startsWith(inside))
            beside << file;
    }
    return beside;
}

static QStringList iniLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Keeps the part after from with its leading slash: from "/a", "/a/b/c.ini" gives
        // "/b/c.ini". So from must not end in a slash. QFile::copy does not overwrite, and a file
        // already at the target stays.
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

QStringList iniSection(const QString &path, const QString &name)
{
    QStringList lines;
    bool inside = false;
    for (const QString &line : iniLines(path)) {
        // Each header line switches inside on or off, so a section that appears twice is collected
        // as one.
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QLatin1Char('[') + name + QLatin1Char(']');
        else if (inside)
            lines << line;
    }
    lines.sort();
    return lines;
}

QStringList iniSections(const QString &path)
{
    QStringList names;
    for (const QString &line : iniLines(path)) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            names << line.mid(1, line.size() - 2);
    }
    names.sort();
    return names;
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
    // The order matters: a context must be created before it can be made current. If a step fails,
    // m_valid stays false and versionString() returns an empty string.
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
