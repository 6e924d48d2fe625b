/*
 * Turns marks and photos into plain image records and fits the head model to them on a worker
 * thread. startFaceGen fills the records on the caller's thread and starts run(), which loads the
 * model, hands over the records and runs the fit, emitting a growing step total. Cancelling only
 * sets an atomic flag that the fit's callback passes on. run() ends by emitting a result code, and
 * new coefficients are stored only when that code is 0.
 */
#include "facegenthread.h"
#include "photofit.h"
#include "visagelog_p.h"
#include "visageprompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>

namespace {
// The fit's prior weight (see Fg::Photofit::fit): it trusts the marks to a few millimetres.
constexpr float kFitConstant = 53.0f;
// Result code when the fit ends with its cancel exception.
constexpr int kCancelled = 1;
} // namespace

static_assert(sizeof(std::atomic<bool>) == 1 && std::atomic<bool>::is_always_lock_free,
              "the cancel flag is one byte that the worker reads without a lock");

FaceGenThread::FaceGenThread(QObject *parent)
    : QThread(parent)
    , m_modelPath(QCoreApplication::applicationDirPath() + QStringLiteral("/data/photofit/"))
    , m_prompts(std::make_shared<VisagePrompts>())
{
}

FaceGenThread::~FaceGenThread()
{
    // Set before waiting, so that the fit's next callback asks it to stop; a thread that never
    // started makes wait() return at once.
    m_cancel = true;
    wait();
}

void FaceGenThread::setPrompts(std::shared_ptr<VisagePrompts> prompts)
{
    m_prompts = std::move(prompts);
}

void FaceGenThread::startFaceGen(QWidget *parent, const Marks &marks, const Photos &photos)
{
    if (isRunning()) {
        m_prompts->message(QMessageBox::Information, parent, tr("等待"), tr("正在停止，请等待"));
        m_cancel = true;
        return;
    }
    // No worker runs at this point, so the counter and records can be reset without a lock.
    m_cancel = false;
    m_counter = 0;
    m_images = {};
    m_pixels = {};
    for (std::size_t v = 0; v < 3; ++v) {
        // A view without a photo keeps its zeroed record, and run() still passes all three records
        // on.
        if (!photos[v] || photos[v]->isNull())
            continue;
        const QList<QPointF> &viewMarks = *marks[v];
        // The rectangle counts as empty when either side is zero: marks at (10, 20) and (10, 80)
        // have no width and are refused, as is a view without marks.
        if (QPolygonF(viewMarks.toVector()).boundingRect().isEmpty()) {
            m_prompts->message(QMessageBox::Critical, parent, tr("错误"),
                               tr("Incorrect placement of markers on face photoHit the 'cancel' button and re-try, "
                                  "following the example images."));
            return;
        }
        m_pixels[v] = photos[v]->toImage().convertToFormat(QImage::Format_ARGB32);
        Fg::PhotofitImage &image = m_images[v];
        image.width = m_pixels[v].width();
        image.height = m_pixels[v].height();
        // The stride counts pixels. This format takes 4 bytes per pixel without row padding, so
        // width and stride agree.
        image.rowStride = image.width;
        // Points into m_pixels, which must stay unchanged until the run ends.
        image.pixels = m_pixels[v].constBits();
        image.pointCount = viewMarks.size();
        // A record holds at most 11 marks; with more the count alone makes the fit refuse them.
        const int stored = std::min(viewMarks.size(), Fg::kMaxImagePoints);
        for (int k = 0; k < stored; ++k) {
            // The conversion drops the fraction: 12.9 becomes 12.
            image.x[k] = int(viewMarks[k].x());
            image.y[k] = int(viewMarks[k].y());
        }
    }
    start(QThread::InheritPriority);
}

void FaceGenThread::cancelFaceGen()
{
    m_cancel = true;
}

Fg::FaceCoefficients FaceGenThread::coefficients() const
{
    return m_coefficients;
}

void FaceGenThread::run()
{
    if (!QFileInfo(m_modelPath).isDir()) {
        emit faceGenFinished(-1);
        return;
    }
    const QByteArray folder = m_modelPath.toLocal8Bit();
    auto fit = std::make_unique<Fg::Photofit>();
    fit->loadModel(folder.constData());
    emit progressChanged(++m_counter);
    fit->setImages(int(m_images.size()), m_images.data());
    emit progressChanged(++m_counter);

    int code = 0;
    try {
        // The callback gets increments while the signal carries the total: at 2, a step of 1 emits
        // 3. Returning true requests the stop, so a cancel during loading takes effect only here.
        code = fit->fit(kFitConstant, [this](int step) {
            m_counter += step;
            emit progressChanged(m_counter);
            return m_cancel.load();
        }, 0, 0);
    } catch (const Fg::FgExceptionUserCancel &) {
        code = kCancelled;
    }
    if (code == 0) {
        m_coefficients = fit->coefficients(true, false, 0, 0);
        emit progressChanged(++m_counter);
    }
    qCDebug(lcVisage) << "fit ended with" << code;
    // Frees the fit before the receiver learns that the run is over.
    fit.reset();
    emit faceGenFinished(code);
}

QString FaceGenThread::messageFor(int errCode)
{
    // Codes without a text of their own, such as 1 for a cancel, are shown as a number.
    switch (errCode) {
    case -1:
        return tr("缺少必要的文件");
    case -2:
        return tr("没有足够的内存可用，请尝试较小的图像或安装64位版本");
    case -3:
        return tr("面部照片上标记位置不正确, 点击“上一步”按钮，查看你的位置。");
    default:
        return tr("错误返回代码 %1").arg(errCode);
    }
}
