#pragma once
// The orlins preview codec: plain RGB565 with red and blue exchanged, big-endian words.

#include <QImageIOPlugin>

class OrlinsPreviewPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "orlinspreview.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};
