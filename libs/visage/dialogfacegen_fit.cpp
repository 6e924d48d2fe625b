// The fit run of the wizard: its progress window and what happens when the fit ends.

#include "dialogfacegen.h"
#include "framelesswindow.h"
#include "headmesh.h"
#include "progressdialog.h"
#include "visagelog_p.h"
#include "visageprompts.h"

#include <QCoreApplication>
#include <QIcon>

namespace {
// FaceGenThread::run reports two steps before the fit and one after a success, which leaves six
// for the fit's own callback.
constexpr int kProgressSteps = 9;
} // namespace

void DialogFaceGen::showProgressAndStart()
{
    // The frame deletes itself on close, so a later run normally builds a new one and an existing
    // frame is reused.
    if (!m_progressFrame) {
        auto *frame = new FramelessWindow(this);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setModal(true);
        connect(frame, &QObject::destroyed, this, [this] {
            m_progressFrame = nullptr;
            m_progress = nullptr;
        });
        auto *progress = new ProgressDialog(tr("取消"), tr("取消中..."), this, Qt::WindowFlags());
        progress->setRange(0, kProgressSteps);
        progress->setObjectName(QStringLiteral("ProgressDialog"));
        progress->setWindowTitle(tr("进度"));
        progress->setWindowIcon(windowIcon());
        frame->initChild(progress);
        // Dropping m_progress makes onProgress ignore steps still arriving while the fit winds
        // down.
        const auto cancel = [this] {
            m_progress = nullptr;
            m_thread.cancelFaceGen();
        };
        connect(frame, &FramelessWindow::clickedClose, this, cancel);
        connect(progress, &ProgressDialog::cancel, this, cancel);
        // With progress as context the call is queued to the GUI thread, and the connection ends
        // with the dialog.
        connect(&m_thread, &FaceGenThread::progressChanged, progress, [this](int step) { onProgress(step); });
        m_progressFrame = frame;
        m_progress = progress;
    }
    m_progressFrame->show();
    // The pointers are needed only during this call, which copies marks and pixels into the
    // thread's own records.
    m_thread.startFaceGen(this, {&m_marks[Front], &m_marks[Right], &m_marks[Left]},
                          {&m_photos[Front], &m_photos[Right], &m_photos[Left]});
}

void DialogFaceGen::onProgress(int step)
{
    // Skips steps after a cancel, while hidden, or equal to the value shown.
    if (!m_progress || !m_progress->isVisible() || m_progress->value() == step)
        return;
    m_progress->setValue(step);
    emit progressChanged(step);
}

void DialogFaceGen::onFaceGenFinished(int errCode)
{
    if (m_progressFrame)
        m_progressFrame->close();
    // An earlier result must not survive a failed run; any nonzero code, including 1 for a cancel,
    // leaves both arrays empty.
    m_vertices.clear();
    m_indices.clear();
    if (errCode != 0) {
        m_prompts->message(QMessageBox::Information, this, tr("错误"), FaceGenThread::messageFor(errCode));
        emit faceGenFinished(false);
        return;
    }
    qCDebug(lcVisage) << "step finished";
    // HeadMesh expects the local 8-bit encoding and appends the extensions, so it opens 02.tri and
    // 02.egm.
    const QByteArray base =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/data/csam/3DPrint/Head/")).toLocal8Bit() + "02";
    if (!HeadMesh::build(base.toStdString(), m_thread.coefficients(), m_vertices, m_indices)) {
        // A head model that can't be built is reported with the missing-files text of code -1.
        m_prompts->message(QMessageBox::Information, this, tr("错误"), FaceGenThread::messageFor(-1));
        emit faceGenFinished(false);
        return;
    }
    emit faceGenFinished(true);
}
