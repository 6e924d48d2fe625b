/*
 * Loads the example points of one view from XML and builds the landmark table from the same points
 * in the same order.
 */
#include "demomarkset.h"
#include "visagelog_p.h"

#include <QDomDocument>
#include <QFile>

#include <vector>

bool readDemoMarks(DemoMarkSet &set, const QString &path)
{
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return false;
    const QDomElement val = document.documentElement().firstChildElement(QStringLiteral("val"));
    qCDebug(lcVisage) << val.nodeName();
    // Cleared only once the file has parsed: an unreadable file leaves the set as it was, while a
    // file without points leaves the list empty and the table untouched.
    set.points.clear();
    for (QDomElement item = val.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        // A text that is no number reads as 0, like the archive's own reader does.
        set.points.append(QPoint(item.firstChildElement(QStringLiteral("column")).text().toInt(nullptr, 10),
                                 item.firstChildElement(QStringLiteral("row")).text().toInt(nullptr, 10)));
    }
    if (set.points.isEmpty())
        return false;
    // The table takes its own point type, so the list is copied over in file order.
    std::vector<Fg::Point2i> points;
    for (const QPoint &p : qAsConst(set.points))
        points.push_back({p.x(), p.y()});
    set.table.build(points);
    return true;
}
