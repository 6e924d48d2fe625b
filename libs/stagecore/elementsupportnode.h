#pragma once
// The part of a tree support that knows its cross bars: the indices of the bars (positions in
// the instance's bar group) that brace this tree. Selecting a tree selects those bars with it.

#include "supportnode.h"

#include <set>

class ElementSupportNode : public SupportNode {
    Q_OBJECT

public:
    Q_INVOKABLE ElementSupportNode();
    // Copies the bar set.
    ElementSupportNode(const ElementSupportNode &other);
    ~ElementSupportNode() override;

    BaseNode *clone() const override;
    // As for instances; with a filter naming supports the tree's bars follow.
    void SetSelected(bool selected, const QString &filter) override;
    void SetSelectedBars(bool selected);
    // Replaces the trunk ("mid") by one of the shape; made receives the new trunk, null when
    // the shape has no element mesh. Without a trunk nothing happens.
    void ChangeMidPara(const MidSupportShape &shape, SupportNode *&made);
    const std::set<int> &GetCrossBars() const;
    void SetCrossBars(const std::set<int> &bars);

private:
    std::set<int> mCrossBars;
};
