#pragma once
// The frameless frame of the sliced-file window; it carries the title with the file's name and
// keeps its own geometry. Made once, for the first sliced file, and reused for every other.

#include "mainwindowframeless.h"

class SlicedFileWindow;

class SlicedMainFrameWindow : public MainWindowFrameless {
    Q_OBJECT
public:
    explicit SlicedMainFrameWindow(QWidget* parent = nullptr);
    ~SlicedMainFrameWindow() override;

    void setContent(SlicedFileWindow* content);
    SlicedFileWindow* content() const { return m_content; }
    void OpenSlicedFile(const QString& filepath);

protected:
    // The window inside gets no close event of its own when its frame closes: it is handed this
    // one, to stop its play timer and free its voxel meshes.
    void closeEvent(QCloseEvent* event) override;
    void retranslateUi() override;

private:
    // A child of the content area: it dies with the frame.
    SlicedFileWindow* m_content = nullptr;
};
