#include "mainwindow/ui/AboutForm.h"

#include "mainwindow/DialogStrings.h"
#include "platform/CodePage.h"
#include "serverlink/Helpers.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace fenrik {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(359, 222);

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(7, 7, 72, 205);
    Image2 = new QLabel(bevel);
    Image2->setGeometry(2, 2, 68, 201);
    Image2->setScaledContents(true);
    Image2->setPixmap(LoadBitmapResource(UiText(text::kAboutPictureResource)));

    Image1 = new QLabel(this);
    Image1->move(84, 8);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(LoadBitmapResource(UiText(text::kAboutTextResource)));
    Image1->adjustSize();

    lblVersion = new QLabel(this);
    lblVersion->move(88, 96);
    lblCompany = new QLabel(this);
    lblCompany->move(88, 112);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(88, 170, 262, 2);

    SpeedButton1 = new QPushButton(UiText(text::kAboutOk), this);
    SpeedButton1->setGeometry(277, 186, 75, 25);
    SpeedButton1->setDefault(true);
    SpeedButton1->installEventFilter(this);
    connect(SpeedButton1, &QPushButton::clicked, this, &TAboutForm::SpeedButton1Click);
}

QStringList TAboutForm::BuildCreditsList() {
    QStringList lines{UiText(text::kAboutCaption) + UiText(text::kCreditsStaffSuffix)};
    for (const char* person : text::kCreditsPeople)
        lines << UiText(person);
    lines << UiText(text::kCreditsMaker);
    return lines;
}

void TAboutForm::showEvent(QShowEvent* event) {
    setWindowTitle(UiText(text::kAboutCaption));
    const QString appVersion = QCoreApplication::applicationVersion();
    const std::string product = appVersion.isEmpty() ? text::kProductVersion : appVersion.toStdString();
    lblCompany->setText(UiText(text::kLegalCopyright));
    lblVersion->setText(UiText(Format(text::kVersionFormat, {product, std::string(text::kFileVersion)})));
    lblVersion->adjustSize();
    lblCompany->adjustSize();
    FIdle = true;
    QDialog::showEvent(event);
}

void TAboutForm::SpeedButton1Click() {
    RequestStop();
    setResult(QDialog::Accepted);
    if (FIdle)
        accept();
    else
        closePending_ = true;
}

void TAboutForm::reject() {
    // Esc: the OK button is the cancel button only while no credits are playing.
    if (FIdle)
        done(QDialog::Accepted);
    else
        RequestStop();
}

void TAboutForm::closeEvent(QCloseEvent* event) {
    if (!FIdle) {
        // The credits run to their end, then the box closes.
        closePending_ = true;
        event->ignore();
        return;
    }
    FStopRequested = true;
    QDialog::closeEvent(event);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SpeedButton1 && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            Button1KeyUp(key->key(), key->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::Button1KeyUp(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        RequestStop();
        return;
    }
    // Releasing a modifier key itself neither types nor breaks the word.
    if (key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta)
        return;
    if (!(modifiers & Qt::AltModifier)) {
        FTypedKeys.clear();
        return;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        FTypedKeys += QChar(key);
    if ((FTypedKeys == UiText(text::kCreditsSequence1) || FTypedKeys == UiText(text::kCreditsSequence2)) &&
        FIdle)
        PlayCredits();
}

void TAboutForm::RequestStop() {
    FStopRequested = true;
    if (waitLoop_)
        waitLoop_->quit();
}

void TAboutForm::Wait(int milliseconds) {
    if (FStopRequested || milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    waitLoop_ = &loop;
    loop.exec();
    waitLoop_ = nullptr;
}

void TAboutForm::PlayCredits() {
    if (!FIdle)
        return;
    SpeedButton1->setDefault(false);
    FStopRequested = false;
    FIdle = false;
    emit creditsStarted();

    auto* panel = new QFrame(this);
    panel->setGeometry(rect());
    auto* image = new QLabel(panel);
    image->setGeometry(panel->rect());
    QPixmap canvas(image->size());
    canvas.fill(Qt::black);
    image->setPixmap(canvas);
    panel->show();
    panel->raise();
    QCoreApplication::processEvents();

    const QStringList lines = BuildCreditsList();
    QFont font = this->font();
    font.setPointSize(12);
    font.setBold(true);
    const int h = QFontMetrics(font).height();
    QPixmap credits(canvas.width(), static_cast<int>(lines.size()) * h * 2);
    credits.fill(Qt::black);
    {
        QPainter p(&credits);
        p.setFont(font);
        p.setPen(Qt::white);
        int y = 0;
        for (int i = 0; i + 1 < lines.size(); ++i) {
            y = (static_cast<int>(std::lround(h / 2.0)) + h) * i;
            const int x = static_cast<int>(
                std::lround(credits.width() / 2.0 - p.fontMetrics().horizontalAdvance(lines[i]) / 2.0));
            p.drawText(x, y + p.fontMetrics().ascent(), lines[i]);
        }
        QFont last = font;
        last.setPointSize(14);
        p.setFont(last);
        p.setPen(Qt::blue);
        const QString& maker = lines.last();
        const int x = static_cast<int>(
            std::lround(credits.width() / 2.0 - p.fontMetrics().horizontalAdvance(maker) / 2.0));
        const int yLast = static_cast<int>(std::lround(credits.height() / 2.0)) + y;
        p.drawText(x, yLast + p.fontMetrics().ascent(), maker);
    }

    if (image->height() > 9) {
        for (int y = image->height(); y >= 10; --y) {
            canvas.fill(Qt::black);
            QPainter(&canvas).drawPixmap(1, y, credits);
            image->setPixmap(canvas);
            Wait(y == 10 ? 5000 : 20);
        }
    }

    delete panel;
    FIdle = true;
    SpeedButton1->setDefault(true);
    emit creditsEnded();
    if (closePending_) {
        closePending_ = false;
        done(QDialog::Accepted);
    }
}

} // namespace fenrik
