#pragma once
// The add page of the embossing dialog: text, font, size, letter height and rotation. It owns
// the embossing tool, feeds it the model, the text and the surface positions the 3D window
// reports, and hands the laid text out as one mesh.

#include "toolarrays.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringListModel>
#include <QVector3D>
#include <QWidget>

class Embosser;
class InstNode;
namespace Ui {
class EmbosserAddPage;
}

class EmbosserAddPage : public QWidget {
    Q_OBJECT
public:
    explicit EmbosserAddPage(QWidget* parent = nullptr);
    ~EmbosserAddPage() override;

    // The instance's own mesh in world coordinates goes to the tool.
    void initMesh(InstNode* node);
    // A point on the model with the surface normal there. A click (fix) keeps the text where
    // it is until the next Generate, Apply or switch to add mode; movements before that move it.
    void setTextPosition(const QVector3D& pos, const QVector3D& normal, bool fix);

signals:
    // The current text mesh: the page's own arrays, changed by the next text update.
    void generateTextMesh(VertsArrayType* verts, IndicesArrayType* indices);
    void ApplyTextMesh();

public slots:
    void RefreshFont(QFont font);
    void onGenerateMesh();
    void textMeshUpdate();
    void onSliderAngleChanged(int value);
    void SwitchTextMeshMode(bool addmode);
    void ApplyButtonClicked();

private:
    void refreshFontSizes();

    Ui::EmbosserAddPage* ui = nullptr;
    QFont m_font;
    QStringListModel m_sizeModel;
    QFontDatabase m_fontDatabase;
    float m_textHeight = 2.0f;
    Embosser* m_embosser = nullptr;
    QVector3D m_textPos{0, 0, 0};
    QVector3D m_textNormal{0, 0, 1};
    bool m_posFixed = false;
    VertsArrayType m_vertices;
    IndicesArrayType m_indices;
};
