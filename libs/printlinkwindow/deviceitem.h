#pragma once

#include "filelistdownload.h"
#include "imageprogressbar.h"
#include "printlinkwindow_global.h"

class PrintLink;

// One printer of the device list: owns the printer's client (as its Qt child) and its upload
// queue, and keeps its icon, name and print progress in step with the client's reports.
class PRINTLINKWINDOW_EXPORT DeviceItem : public ImageProgressBar {
    Q_OBJECT
public:
    DeviceItem(PrintLink *client, QObject *parent);

    PrintLink *m_printLink;
    FileListDownload m_fileListDownload;
};
