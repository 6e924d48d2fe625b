#pragma once
// The fixed colours of the nodes that carry mesh-editing results (texts, cavities, cut
// previews). They are drawn in the selected colour until first deselected, so a fresh result
// stands out against the model it belongs to.

#include <QVector4D>

namespace EditNodeColors {
const QVector4D kNormal(0.691f, 0.438f, 0.32f, 1.0f);
const QVector4D kSelected(0.559f, 0.203f, 0.227f, 1.0f);
// Per vertex of a cut preview: the faces on the cut side, and all others.
const QVector4D kSplitPlain(0.691f, 0.438f, 0.32f, 1.0f);
const QVector4D kSplitHighlight(0.88f, 0.0f, 0.0f, 0.3f);
}
