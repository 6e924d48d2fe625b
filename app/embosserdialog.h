#pragma once
// The text embossing dialog: the add page lays the letters of a text on one model where the
// mouse points in the 3D window and applies them; the delete page removes applied texts. The
// dialog only forwards: the text mesh and the requests leave through its signals.

#include "toolarrays.h"
#include "tooldialog.h"

#include <QVector3D>

class InstNode;
namespace Ui {
class EmbosserDialog;
}

class EmbosserDialog : public ToolDialog {
    Q_OBJECT
public:
    explicit EmbosserDialog(QWidget* parent);
    ~EmbosserDialog() override;

    void initMesh(InstNode* node);
    void setTextPosition(const QVector3D& pos, const QVector3D& normal, bool fix);

signals:
    // The add page's arrays, changed by its next text update.
    void generateTextMesh(VertsArrayType* verts, IndicesArrayType* indices);
    void switchTextMeshMode(bool addmode);
    void ApplyTextMesh();
    void delSelectedTextStr();
    void delAllTextStr();

public slots:
    void onGenerateMesh();
    void textMeshUpdate();
    void AddButtonClicked(bool checked = false);
    void DelButtonClicked(bool checked = false);

private:
    Ui::EmbosserDialog* ui = nullptr;
};
