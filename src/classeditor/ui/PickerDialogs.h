#pragma once
// The pickers of the class and method pages: a dual-list dialog (names offered on the left, the
// chosen ones in order on the right) and the super-class list with check boxes.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace fenrik {

class TDualListDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDualListDialog(QWidget* parent = nullptr);
    void SetLists(const std::vector<std::string>& list1, const std::vector<std::string>& list2);
    std::vector<std::string> List2() const;

    // Moves the selected names of one list to the end of the other; up and down order list 2.
    void MoveRight();
    void MoveLeft();
    void MoveUp();
    void MoveDown();

    QListWidget* List1Box;
    QListWidget* List2Box;
    QPushButton* OkButton;
};

class TSelectSuperclassesForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectSuperclassesForm(QWidget* parent = nullptr);
    void AddClass(const std::string& name, bool checked);
    // The checked names in list order.
    std::vector<std::string> Checked() const;

    QListWidget* clbClasses;
    QPushButton* OkButton;
};

} // namespace fenrik
