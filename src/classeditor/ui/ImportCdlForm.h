#pragma once
// "Import classes": the checked list in which the user picks the items an import brings in. The
// CDL import fills Names and shows it; the other imports add their own rows.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace fenrik {

class TImportCDLForm : public QDialog {
    Q_OBJECT
public:
    enum TItemKind { ikClass = 0, ikRoutine = 1, ikCSP = 2, ikProject = 3, ikGlobal = 4 };

    explicit TImportCDLForm(QWidget* parent = nullptr);

    // A checked row; project rows stay last.
    void AddItem(const QString& name, int kind, const QString& source);
    int ItemKind(int row) const;
    QString ItemSource(int row) const;
    bool IsItemChecked(const QString& name, int kind, const QString& source) const;
    int ItemCount() const;
    void Clear();

    // Class names: shown as one checked "Class" row each; OK takes the unchecked ones out.
    QStringList Names;

    void FormShow();
    void Button3Click();
    void Button1Click() { CheckAll(true); }
    void Button2Click() { CheckAll(false); }
    void lvItemsResize();

    QLabel* Label1 = nullptr;
    QTreeWidget* lvItems = nullptr;
    QPushButton* Button3 = nullptr; // OK
    QPushButton* Button4 = nullptr; // Cancel
    QPushButton* Button1 = nullptr; // Select All
    QPushButton* Button2 = nullptr; // Deselect All

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckAll(bool checked);
    void FitFirstColumn();
    int projectRows_ = 0;
};

} // namespace fenrik
