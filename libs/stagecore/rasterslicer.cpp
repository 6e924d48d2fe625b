#include "rasterslicer.h"

#include "layerdrawlist.h"
#include "scene.h"
#include "sectionraster.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_0>
#include <QOpenGLShaderProgram>

#include <cmath>

namespace {
// What a render without a context gives: the size of the most common screen.
const QSize kFallbackSize(1440, 2560);
constexpr GLenum kSamplePosition = 0x8E50; // GL_SAMPLE_POSITION, OpenGL 3.2
using GetMultisamplefv = void (*)(GLenum, GLuint, GLfloat *);

// The plate area in millimetres, rounded as the layer camera rounds it.
QSizeF plateSize(const LcdMachine &machine)
{
    return QSizeF(float(double(float(machine.xRes) * machine.xyPixel) * 0.001),
                  float(double(float(machine.yRes) * machine.xyPixel) * 0.001));
}

bool softwareRenderer(QOpenGLContext *context)
{
    const QByteArray name =
        QByteArray(reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER))).toLower();
    return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
}
} // namespace

RasterSlicer::RasterSlicer(Scene *scene, QScreen *screen) : OffscreenRenderer(scene, screen)
{
    createFbo(QSize(mMachine.xRes, mMachine.yRes), 16);
}

RasterSlicer::~RasterSlicer()
{
    if (mDrawList && mContext && mContext->makeCurrent(this)) {
        mDrawList.reset();
        mContext->doneCurrent();
    }
}

bool RasterSlicer::sceneChanged()
{
    LayerSections::Key key = LayerSections::keyOf(mScene);
    if (key == mSceneKey)
        return false;
    mSceneKey = std::move(key);
    return true;
}

void RasterSlicer::choosePath()
{
    if (mPathChosen)
        return;
    mPathChosen = true;
    const QByteArray forced = qgetenv("ORLINDESK_RASTER").trimmed().toLower();
    mOnCpu = forced == "cpu" || (forced != "gpu" && softwareRenderer(mContext));
}

void RasterSlicer::createFbo(const QSize &size, int samples)
{
    // The blit query asks the current context, so ours must be current first.
    if (!mContext || !mContext->makeCurrent(this))
        return;
    choosePath();
    const bool multisample = QOpenGLFramebufferObject::hasOpenGLFramebufferBlit() && samples >= 2;
    if (!mOnCpu) {
        makeFbo(size, multisample ? samples : 0);
        return;
    }
    mSize = size;
    probeSamples(multisample ? samples : 0);
}

void RasterSlicer::probeSamples(int samples)
{
    if (samples == mProbedSamples && !mSamplePositions.empty())
        return;
    mProbedSamples = samples;
    mSamplePositions = {QPointF(0.5, 0.5)};
    if (samples < 2)
        return;
    // The driver may give another count than asked for (Mesa's software renderer gives 4 for
    // any), and samples where it likes: a small buffer of the same format tells both.
    QOpenGLFramebufferObjectFormat format;
    format.setSamples(samples);
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject probe(QSize(4, 4), format);
    const int count = probe.isValid() ? probe.format().samples() : 0;
    if (count < 2)
        return;
    mSamplePositions.clear();
    const auto positions = reinterpret_cast<GetMultisamplefv>(mContext->getProcAddress("glGetMultisamplefv"));
    probe.bind();
    for (int i = 0; i < count; ++i) {
        GLfloat at[2] = {(i + 0.5f) / count, float((i * (count / 2 + 1)) % count + 0.5f) / count};
        if (positions)
            positions(kSamplePosition, GLuint(i), at);
        // OpenGL counts rows upwards, the image downwards.
        mSamplePositions.emplace_back(at[0], 1.0 - at[1]);
    }
    probe.release();
}

std::shared_ptr<const SectionRaster> RasterSlicer::sectionRaster()
{
    if (!mContext || !mOnCpu || mSize.isEmpty())
        return nullptr;
    if (sceneChanged() || !mSections)
        mSections = LayerSections::fromScene(mScene);
    mMachine = mScene->getMachine();
    const QSizeF plate = plateSize(mMachine);
    SectionRaster::Grid grid;
    grid.size = mSize;
    grid.originX = mSize.width() * 0.5;
    grid.originY = mSize.height() * 0.5;
    grid.pixelsPerMmX = mSize.width() / plate.width();
    grid.pixelsPerMmY = mSize.height() / plate.height();
    grid.samples = mSamplePositions;
    // Resolving a multisampled buffer averages its samples, rounded to the nearest grey.
    const size_t count = grid.samples.size();
    grid.greys.resize(count + 1);
    for (size_t k = 0; k <= count; ++k)
        grid.greys[k] = uchar(std::floor(255.0 * double(k) / double(count) + 0.5));
    return std::make_shared<SectionRaster>(mSections, std::move(grid));
}

void RasterSlicer::resetCamera(int width, int height)
{
    mMachine = mScene->getMachine();
    const QSizeF plate = plateSize(mMachine);
    const float w = float(plate.width());
    const float h = float(plate.height());
    mCamera.setScreenSize(width, height, 1.0f);
    mCamera.setOrtho(-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, -mMachine.zSize, mMachine.zSize);
    mCamera.setDistance(0.0f);
    mCamera.setMirror(-1.0f, 1.0f, 1.0f);
    glViewport(0, 0, width, height);
}

void RasterSlicer::setRenderOptional(QOpenGLShaderProgram *program, float layermm)
{
    const QSize screen = mCamera.getViewPort();
    program->bind();
    program->setUniformValue("qt_ViewMatrix", mCamera.getViewMatrix());
    program->setUniformValue("qt_ProjectMatrix", mCamera.getProjMatrix());
    program->setUniformValue("viewport", QVector2D(float(screen.width()), float(screen.height())));
    program->setUniformValue("layermm", layermm);
    program->release();
}

QImage RasterSlicer::renderLayerImage(float layermm, bool *ok)
{
    if (ok)
        *ok = false;
    if (!mOnCpu)
        return drawLayer(layermm, ok);
    // Nothing is drawn, but as after a drawn layer no context is left current here.
    if (mContext && QOpenGLContext::currentContext() == mContext && mContext->surface() == this)
        mContext->doneCurrent();
    if (const std::shared_ptr<const SectionRaster> raster = sectionRaster()) {
        QImage image = raster->render(layermm, QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull()) {
            if (ok)
                *ok = true;
            return image;
        }
    }
    return blankImage(mSize.isEmpty() ? kFallbackSize : mSize);
}

QImage RasterSlicer::drawLayer(float layermm, bool *ok)
{
    QOpenGLShaderProgram *program = mScene->getShader("raster_slice");
    if (!program || !program->isLinked() || !beginRender())
        return blankImage(mFbo ? mFbo->size() : kFallbackSize);
    if (sceneChanged() || !mDrawList) {
        mDrawList.reset();
        mDrawList = std::make_unique<LayerDrawList>(LayerSections::drawnNodes(mScene));
    }

    resetCamera(mFbo->width(), mFbo->height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Counting from the middle of the stencil range with wrapping steps lets surfaces facing
    // either way be counted in one pass, in any order: a sample is inside when more surfaces
    // above it face the camera than away from it, that is, when its count ends above 128.
    glClearStencil(128);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    if (auto *gl = mContext->versionFunctions<QOpenGLFunctions_3_0>()) {
        if (gl->initializeOpenGLFunctions())
            gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    glEnable(GL_STENCIL_TEST);

    // The view is mirrored, so surfaces facing the camera arrive as back faces.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    setRenderOptional(program, layermm);
    program->bind();
    mDrawList->draw(program, layermm);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_LESS, 128, 0xFF);
    mDrawList->cover(program);
    program->release();
    glDisable(GL_STENCIL_TEST);

    return finishRender(ok);
}
