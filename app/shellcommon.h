#pragma once
// What the model window and the sliced-file window build the same way.

#include "lcdmachine.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

// A menu action owned by parent; the shortcut text goes to QKeySequence as written.
inline QAction* newShellAction(QObject* parent, const QString& shortcut, bool checkable, bool checked)
{
    auto* action = new QAction(parent);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
}

// The sliced-file suffixes of the machine table, each once, in row order.
inline QStringList slicedFileSuffixes()
{
    QStringList suffixes;
    for (const LcdMachine& row : LcdMachineTypes) {
        for (const QString& suffix : row.suffix.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!suffixes.contains(suffix))
                suffixes << suffix;
        }
    }
    return suffixes;
}

// The patterns of a sliced-file dialog filter: " *.olk  *.olq " and so on.
inline QString slicedFilePatterns(const QStringList& suffixes)
{
    QString patterns;
    for (const QString& suffix : suffixes)
        patterns += QLatin1String(" *.") + suffix + QLatin1Char(' ');
    return patterns;
}

// Widths of a splitter's two views and its panel when a view is shown again: kept while they fit
// the reference width, otherwise the first view gets the reference width / 3.6 and the second
// the rest beside the panel.
inline QList<int> splitterSizes(int first, int second, int panel, int referenceWidth)
{
    if (first + second + panel >= referenceWidth) {
        first = static_cast<int>(float(referenceWidth) / 3.6f);
        second = referenceWidth - panel - first;
    }
    return {first, second, panel};
}
