#pragma once

#include "imageprogressbar.h"
#include "printlinkwindow_global.h"

#include <QString>

class PrintLink;

// One file of a printer's folder or of the upload waiting list. It shows the upload progress
// while its file is the one in transfer and a building icon while its file is being printed;
// reports about other files leave it alone.
class PRINTLINKWINDOW_EXPORT FileNameItem : public ImageProgressBar {
    Q_OBJECT
public:
    FileNameItem(PrintLink *client, const QString &fileName, QObject *parent);

    // Not owned.
    PrintLink *m_printLink;
    // The bare name, without folder.
    QString m_fileName;

    // Whether the client reports a print of this entry's file.
    bool isPrinting() const;

private:
    bool namesFileInTransfer() const;
};
