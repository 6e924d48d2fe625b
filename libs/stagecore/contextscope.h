#pragma once
// Makes an OpenGL context current for the lifetime of the scope and puts back whatever was
// current before. Nodes free their GPU buffers when they are deleted, and mouse and panel
// handlers run outside the view's painting, where its context is not current.

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QSurface;

class ContextScope {
public:
    // Does nothing for a null context or one that is current already; otherwise makes it
    // current on an offscreen surface of its own.
    explicit ContextScope(QOpenGLContext *context);
    ~ContextScope();
    ContextScope(const ContextScope &) = delete;
    ContextScope &operator=(const ContextScope &) = delete;

private:
    QOpenGLContext *mContext = nullptr;
    QOpenGLContext *mPrevious = nullptr;
    QSurface *mPreviousSurface = nullptr;
    std::unique_ptr<QOffscreenSurface> mSurface;
};
