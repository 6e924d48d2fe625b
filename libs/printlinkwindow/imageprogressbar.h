#pragma once

#include "printlinkwindow_global.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

// Paints one entry of the network window's lists: its text, an icon at the right edge and,
// while an operation runs, a filled progress bar with its percentage. The list delegates hand
// it their painter; the list items derive from it.
class PRINTLINKWINDOW_EXPORT ImageProgressBar : public QObject {
    Q_OBJECT
public:
    explicit ImageProgressBar(QObject *parent);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    void setImageBoxSize(int size);
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const;
    QSize sizeHint() const;

public slots:
    void setRange(int min, int max);
    void setProgress(int progress);

signals:
    // The model that holds the entry repaints its row.
    void requirRepaint();

private:
    void fitImage();

    int m_min = 0;
    int m_max = 100;
    // A bar shows only while m_min <= m_progress < m_max.
    int m_progress = -1;
    int m_margin = 2;
    int m_spacing = 2;
    int m_imageBoxSize = 32;
    QSizeF m_imageSize{32, 32};
    QString m_text;
    QImage m_image;
};
