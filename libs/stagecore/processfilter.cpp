/*
 * Fills a map from a filter's name to a plain function that judges one node.
 */
#include "processfilter.h"

#include "basenode.h"

namespace {
bool acceptAll(BaseNode *)
{
    return true;
}

bool acceptSelected(BaseNode *node)
{
    return node->IsSelected(node->GetType());
}
}

ProcessFilter::ProcessFilter()
{
    insert(QStringLiteral("Merge"), &acceptAll);
    insert(QStringLiteral("Selected"), &acceptSelected);
}
