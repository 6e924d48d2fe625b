/*
 * Numbers a support tree's edges and frees its nodes, using an explicit queue or stack in place of
 * recursion.
 */
#include "treeinfo.h"

#include <deque>

namespace MV_AutoSupport {

void TreeNode::sortTreeEdges(TreeNode *root)
{
    if (!root) return;
    int next = 0;
    std::deque<TreeNode *> queue{root};
    while (!queue.empty()) {
        TreeNode *node = queue.front();
        queue.pop_front();
        for (TreeNode *child : node->children) {
            // A null child still takes a number, which keeps edgeIds parallel to children. A root
            // with two children gets 0 and 1; the first child's edges start at 2.
            node->edgeIds.push_back(next++);
            if (child) queue.push_back(child);
        }
    }
}

void TreeNode::destroyTreeNode(TreeNode *root)
{
    if (!root) return;
    // Iterative, so a deep chain cannot exhaust the stack.
    std::vector<TreeNode *> pending{root};
    while (!pending.empty()) {
        TreeNode *node = pending.back();
        pending.pop_back();
        for (TreeNode *child : node->children)
            if (child) pending.push_back(child);
        delete node;
    }
}

} // namespace MV_AutoSupport
