#pragma once
// What every container file object keeps, whatever its format: the open file, its path, the
// host's step callback and the mutex that guards every seek and transfer on the file. The
// mutex is not recursive and no locked unit calls another.

#include <QFileDevice>
#include <QMutex>
#include <QObject>

#include <functional>
#include <memory>

class ContainerFileState : public QObject {
    Q_OBJECT

public:
    // A child of its owner, so that hosts reach UpdateSteps through the meta-object system.
    explicit ContainerFileState(QObject *owner);

    QString baseName() const;
    void release();

public slots:
    void UpdateSteps(int layer);

public:
    std::unique_ptr<QFileDevice> file;
    std::function<void(int)> stepCallback;
    QMutex mutex;
    QString path;
};
