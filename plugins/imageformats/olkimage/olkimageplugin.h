#pragma once
// The olk layer codec: one-bit run planes, one per anti-alias level, little-endian.
// "ol3Img" is declared but has no capability, so nothing reads or writes it.

#include <QImageIOPlugin>

class OlkImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "olkimage.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};
