#pragma once
// The list side of the resin template dialog: the built-in resin types (shown translated) and
// the user's own types, with Add, Delete and the two reset buttons. Every action leaves as a
// signal with a type name; the English name for a built-in type.

#include <QModelIndex>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

class ResinEmendateWidget : public QWidget {
    Q_OBJECT
public:
    explicit ResinEmendateWidget(QWidget* parent = nullptr);
    ~ResinEmendateWidget() override;

    void setDefaultTypes(const QStringList& types);
    void setCustomTypes(const QStringList& types);
    void refreshDefaultTypes();

signals:
    void resinTypeClicked(QString resType);
    void resinTypeAdded(QString resType);
    void resinTypeDelete(QString resType);
    void resinTypeReset(QString resType);
    void warning(QString warstr);

private slots:
    void itemClicked(QModelIndex modelIndex);
    void on_addButton_clicked();
    void on_delButton_clicked();
    void on_resetDefaultButton_clicked();
    void on_resetCustomButton_clicked();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslateUi();
    void warn(const QString& text);

    QLabel* m_defaultLabel = nullptr;
    QPushButton* m_resetDefault = nullptr;
    QListView* m_defaultView = nullptr;
    QLabel* m_customLabel = nullptr;
    QPushButton* m_resetCustom = nullptr;
    QListView* m_customView = nullptr;
    QLabel* m_typeLabel = nullptr;
    QLineEdit* m_resinEdit = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_del = nullptr;
    QStringListModel* mDefaultModel = nullptr;
    QStringListModel* mCustomModel = nullptr;
    bool mWarningShown = false;
};
