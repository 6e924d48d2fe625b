#pragma once
// Makes a context current for the life of the guard and puts back the one that was current
// before. Scene operations that make or delete nodes need their view's context, also when a
// caller (a window handling a menu command) has not made it current.

#include <QOpenGLContext>

#include <memory>

class QOffscreenSurface;
class QSurface;

class ContextGuard {
public:
    // Nothing happens for a null context or one that is current already. A context without a
    // surface of its own is made current on a temporary offscreen surface.
    explicit ContextGuard(QOpenGLContext *context);
    ~ContextGuard();
    ContextGuard(const ContextGuard &) = delete;
    ContextGuard &operator=(const ContextGuard &) = delete;

private:
    QOpenGLContext *mContext = nullptr;
    QOpenGLContext *mPrevious = nullptr;
    QSurface *mPreviousSurface = nullptr;
    std::unique_ptr<QOffscreenSurface> mSurface;
};
