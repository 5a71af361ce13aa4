#pragma once
// The About box: the product's pictures, version and copyright; Alt and a secret word typed on
// its OK button play scrolling credits. Made for one showing.

#include <QDialog>
#include <QString>
#include <QStringList>

class QEventLoop;
class QLabel;
class QPushButton;

namespace fenrik {

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Image2;
    QLabel* lblVersion;
    QLabel* lblCompany;
    QPushButton* SpeedButton1;

    bool Idle() const { return FIdle; }
    const QString& TypedKeys() const { return FTypedKeys; }
    static QStringList BuildCreditsList();

public slots:
    void SpeedButton1Click();
    void PlayCredits();
    void reject() override;

signals:
    void creditsStarted();
    void creditsEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Button1KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void RequestStop();
    // Waits the given time or until a stop is requested, handling events meanwhile.
    void Wait(int milliseconds);

    bool FIdle = true;
    bool FStopRequested = false;
    QString FTypedKeys;
    bool closePending_ = false;
    QEventLoop* waitLoop_ = nullptr;
};

} // namespace fenrik
