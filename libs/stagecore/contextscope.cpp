#include "contextscope.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

ContextScope::ContextScope(QOpenGLContext *context)
{
    mPrevious = QOpenGLContext::currentContext();
    if (!context || context == mPrevious)
        return;
    mPreviousSurface = mPrevious ? mPrevious->surface() : nullptr;
    mSurface = std::make_unique<QOffscreenSurface>();
    mSurface->setFormat(context->format());
    mSurface->create();
    if (context->makeCurrent(mSurface.get()))
        mContext = context;
}

ContextScope::~ContextScope()
{
    if (!mContext)
        return;
    if (mPrevious)
        mPrevious->makeCurrent(mPreviousSurface);
    else
        mContext->doneCurrent();
}
