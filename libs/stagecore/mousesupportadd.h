#pragma once
// The support adding tool ("SupportAdd"): a left click on a face that looks downwards places
// one braced tree support there (ConstraintSupportDetect); its lines show until the button is
// released. 'D' and 'E' ask the support panel for the deleting and editing tools.

#include "mouseactionbase.h"

class ConstraintSupportDetect;
class InstNode;
struct PickedMeshInfo;

class MouseSupportAdd : public MouseActionBase {
    Q_OBJECT

public:
    explicit MouseSupportAdd(Scene *scene);
    ~MouseSupportAdd() override;

    void ResetState() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // The node a support placed on node belongs to: a cavity's own supports stay with the
    // cavity, every other part's with its model; null on a support.
    static InstNode *PlacementTarget(BaseNode *node);

protected:
    // Starts a placement at the pick when its face looks downwards: the scene holds it.
    void AddSupportDetect(const PickedMeshInfo *pick);
    // Builds the support of a valid placement.
    void AddSupportNode(ConstraintSupportDetect *detect);
};
