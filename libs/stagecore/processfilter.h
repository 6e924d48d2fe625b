#pragma once
// Named node filters: "Merge" accepts every node, "Selected" a node whose own selected flag
// is set.

#include <QMap>
#include <QString>

class BaseNode;

class ProcessFilter : public QMap<QString, bool (*)(BaseNode *)> {
public:
    ProcessFilter();
};
