/*
 * Switches to a context and, on destruction, back to the one current before. mContext is set only
 * after makeCurrent succeeds, so the destructor does nothing when no switch took place.
 */
#include "contextscope.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

ContextScope::ContextScope(QOpenGLContext *context)
{
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!context || context == current)
        return;
    mPrevious = current;
    mPreviousSurface = current ? current->surface() : nullptr;
    QSurface *surface = context->surface();
    if (!surface) {
        mSurface = std::make_unique<QOffscreenSurface>();
        // The format must be set before create, and it matches the context's so that the two are
        // compatible.
        mSurface->setFormat(context->format());
        mSurface->create();
        surface = mSurface.get();
    }
    if (context->makeCurrent(surface))
        mContext = context;
}

ContextScope::~ContextScope()
{
    if (!mContext)
        return;
    // Released from the temporary surface, so the context never names a surface that is gone.
    if (mSurface || !mPrevious)
        mContext->doneCurrent();
    if (mPrevious && mPreviousSurface)
        mPrevious->makeCurrent(mPreviousSurface);
}
