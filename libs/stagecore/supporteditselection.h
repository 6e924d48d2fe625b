#pragma once
// The support part that the support editing tool picked for reshaping, with the instance it
// belongs to. Both are held weakly: regenerated supports or a reshaped part delete the node,
// and the next shape change must then find nothing rather than a freed node.

#include <QPointer>

class InstNode;
class SupportNode;

struct SupportEditSelection {
    QPointer<InstNode> instance;
    QPointer<SupportNode> part;
};
