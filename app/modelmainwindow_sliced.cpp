// Every file that is not a mesh opens in the sliced-file window, one frame made for the first
// and reused for all others.

#include "modelmainwindow.h"

#include "slicedfilewindow.h"
#include "slicedmainframewindow.h"

bool ModelMainWindow::openSlicedFile(const QString& path)
{
    if (!mSlicedFrame) {
        mSlicedFrame = new SlicedMainFrameWindow(nullptr);
        mSlicedFrame->setContent(new SlicedFileWindow(nullptr));
    }
    mSlicedFrame->OpenSlicedFile(path);
    mSlicedFrame->raise();
    mSlicedFrame->show();
    return true;
}
