/*
 * Shows the product's pictures and version texts, and plays scrolling credits when the right word
 * is typed with Alt held. Key releases on the OK button collect in FTypedKeys until they match,
 * and PlayCredits then runs the animation to its end inside that key event, waiting in nested
 * event loops. Meanwhile FIdle is false and the box must not close under the running code.
 * Requests to close are therefore noted in closePending_ or turned into a stop, and PlayCredits
 * carries out the noted one as its last step.
 */
#include "mainwindow/ui/AboutForm.h"

#include "mainwindow/DialogStrings.h"
#include "mainwindow/MainStrings.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace fenrik {

namespace {

// The box's pictures, when the program's resources carry none: drawn here, at the screen's
// resolution, from the product's name.
QPixmap Canvas(QSize size, qreal ratio) {
    // The pixmap has size times ratio real pixels while painters keep using logical units: 68 by
    // 201 at ratio 2 makes 136 by 402 pixels, still drawn on as 68 by 201.
    QPixmap canvas(size * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    return canvas;
}

// The tall picture beside the texts: a night sky over a ridge, the program's name up its side.
QPixmap DrawBanner(QSize size, qreal ratio, const QFont& font) {
    QPixmap canvas = Canvas(size, ratio);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    QLinearGradient sky(all.topLeft(), all.bottomLeft());
    sky.setColorAt(0, QColor(16, 32, 64));
    sky.setColorAt(1, QColor(40, 96, 128));
    p.fillRect(all, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    // Positions are fractions of the picture, so the sky fits any size: on 68 by 201 the first
    // star lands at 13.6, 10.05.
    const QPointF stars[] = {{0.2, 0.05}, {0.7, 0.09}, {0.45, 0.16}, {0.85, 0.22}, {0.15, 0.27}};
    for (const QPointF& star : stars)
        p.drawEllipse(QPointF(star.x() * size.width(), star.y() * size.height()), 1.2, 1.2);
    QPainterPath ridge(QPointF(0, size.height()));
    ridge.lineTo(0, size.height() * 0.80);
    ridge.lineTo(size.width() * 0.35, size.height() * 0.68);
    ridge.lineTo(size.width() * 0.55, size.height() * 0.76);
    ridge.lineTo(size.width() * 0.80, size.height() * 0.62);
    ridge.lineTo(size.width(), size.height() * 0.72);
    ridge.lineTo(size.width(), size.height());
    p.setBrush(QColor(12, 24, 40));
    p.drawPath(ridge);
    // The name runs up from the ridge, as large as fits.
    const QString caption = UiText(text::kAboutCaption);
    // On a picture 201 high this is about 110 units. The text starts at 0.62 of the height, about
    // 125, and so ends some 14 below the top edge.
    const qreal room = size.height() * 0.55;
    QFont name = font;
    name.setBold(true);
    // Starts at a third of the width, 22 for a width of 68, and shrinks by one pixel until the
    // name fits. The search stops at 8 even if the name is still too long.
    int pixels = std::max(8, size.width() / 3);
    name.setPixelSize(pixels);
    while (pixels > 8 && QFontMetricsF(name).horizontalAdvance(caption) > room)
        name.setPixelSize(--pixels);
    p.setFont(name);
    p.setPen(QColor(230, 240, 255));
    // The origin has to move before the axes turn. After the turn x runs up the picture and y runs
    // to the right, so a rectangle centred on y = 0 spans the full width.
    p.translate(size.width() * 0.5, size.height() * 0.62);
    p.rotate(-90);
    p.drawText(QRectF(0, -size.width() / 2.0, room, size.width()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    return canvas;
}

// The program's name as the box's heading.
QPixmap DrawTitle(const QFont& font, qreal ratio) {
    QFont heading = font;
    heading.setBold(true);
    // A font whose size was set in pixels reports a point size of -1, and then the fixed size is
    // used.
    heading.setPointSizeF(heading.pointSizeF() > 0 ? heading.pointSizeF() * 2.2 : 20);
    const QString title = UiText(text::kProgramTitle);
    const QFontMetrics metrics(heading);
    // The margin of 6 leaves room for the heading at offset 1 and its shadow at offset 3.
    const QSize size(metrics.horizontalAdvance(title) + 6, metrics.height() + 6);
    QPixmap canvas = Canvas(size, ratio);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(heading);
    p.setPen(QColor(0, 0, 0, 60));
    // drawText at a point expects the baseline, hence the added ascent. The shadow is painted
    // first so that the heading lies over it.
    p.drawText(QPointF(3, 3 + metrics.ascent()), title);
    p.setPen(QColor(24, 64, 112));
    p.drawText(QPointF(1, 1 + metrics.ascent()), title);
    return canvas;
}

// The caller has already drawn the substitute by the time this runs; it is dropped when the
// resource exists.
QPixmap ResourceOr(const char* name, QPixmap drawn) {
    const QPixmap picture = LoadBitmapResource(UiText(name));
    return picture.isNull() ? drawn : picture;
}

} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    Image2 = new QLabel(bevel);
    Image2->setScaledContents(true);
    // showEvent passes this size to DrawBanner, so the drawn picture fits exactly; a resource
    // picture of another size is stretched to it.
    Image2->setFixedSize(68, 201);
    auto* picture = new QVBoxLayout(bevel);
    picture->setContentsMargins(2, 2, 2, 2);
    picture->addWidget(Image2);

    Image1 = new QLabel(this);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    lblVersion = new QLabel(this);
    lblCompany = new QLabel(this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumWidth(262);
    SpeedButton1 = new QPushButton(UiText(text::kAboutOk), this);
    SpeedButton1->setDefault(true);
    // The focused button gets the key releases first, so the box reads the typed word through this
    // filter.
    SpeedButton1->installEventFilter(this);
    connect(SpeedButton1, &QPushButton::clicked, this, &TAboutForm::SpeedButton1Click);

    auto* texts = new QVBoxLayout;
    texts->addWidget(Image1);
    texts->addSpacing(8);
    texts->addWidget(lblVersion);
    texts->addWidget(lblCompany);
    texts->addStretch();
    texts->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    texts->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(bevel, 0, Qt::AlignTop);
    layout->addLayout(texts);
    // The box is as large as what it shows, whatever the font.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The maker has to stay the last entry, because PlayCredits draws the last line in its own font
// and colour and the ones before it as staff.
QStringList TAboutForm::BuildCreditsList() {
    QStringList lines{UiText(text::kAboutCaption) + UiText(text::kCreditsStaffSuffix)};
    for (const char* person : text::kCreditsPeople)
        lines << UiText(person);
    lines << UiText(text::kCreditsMaker);
    return lines;
}

void TAboutForm::showEvent(QShowEvent* event) {
    // Drawn now, in the font and at the resolution the box is shown with.
    const qreal ratio = devicePixelRatioF();
    Image2->setPixmap(ResourceOr(text::kAboutPictureResource, DrawBanner(Image2->size(), ratio, font())));
    Image1->setPixmap(ResourceOr(text::kAboutTextResource, DrawTitle(font(), ratio)));
    setWindowTitle(UiText(text::kAboutCaption));
    const QString appVersion = QCoreApplication::applicationVersion();
    // A version set on the application object wins over the built-in product text.
    const std::string product = appVersion.isEmpty() ? text::kProductVersion : appVersion.toStdString();
    lblCompany->setText(UiText(text::kLegalCopyright));
    lblVersion->setText(UiText(Format(text::kVersionFormat, {product, std::string(text::kFileVersion)})));
    FIdle = true;
    QDialog::showEvent(event);
}

// Closes the box at once when idle. During the credits it only stops them and leaves the closing
// to PlayCredits, which is still on the call stack.
void TAboutForm::SpeedButton1Click() {
    RequestStop();
    setResult(QDialog::Accepted);
    if (FIdle)
        accept();
    else
        closePending_ = true;
}

// During the credits this stops them and leaves the box open, since closePending_ is not set. When
// idle the result is Accepted, the same as with OK.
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
    // For a visible dialog the base class goes through reject(), so closing the window also ends
    // with Accepted.
    QDialog::closeEvent(event);
}

// Only watches: the event goes on to the base class and the button still reacts to it. Repeats of
// a held key are skipped so that it counts as one letter.
bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SpeedButton1 && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            Button1KeyUp(key->key(), key->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

// Builds the word from releases while Alt is down: Alt with A, then with B, gives "AB". Other keys
// pressed with Alt leave the word as it is, and a key released without Alt empties it.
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
    // Qt's codes for A to Z equal the capital letters, so the word is collected in capitals
    // whatever the state of Shift.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        FTypedKeys += QChar(key);
    // The whole text is compared, so a wrong letter spoils the word until a release without Alt
    // clears it.
    if ((FTypedKeys == UiText(text::kCreditsSequence1) || FTypedKeys == UiText(text::kCreditsSequence2)) &&
        FIdle)
        PlayCredits();
}

// Setting the flag ends the frame loop, and quitting the current wait makes that happen now
// instead of after the rest of the pause. Outside Wait there is no loop to quit.
void TAboutForm::RequestStop() {
    FStopRequested = true;
    if (waitLoop_)
        waitLoop_->quit();
}

void TAboutForm::Wait(int milliseconds) {
    if (FStopRequested || milliseconds <= 0)
        return;
    // The nested loop keeps painting and input alive, which is how a stop can arrive in the middle
    // of the credits.
    QEventLoop loop;
    // The loop is the timer's context object, so after an early quit the pending timer is dropped
    // together with it.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    waitLoop_ = &loop;
    loop.exec();
    // Must be cleared before the local loop is destroyed, or RequestStop would call into a dead
    // object.
    waitLoop_ = nullptr;
}

void TAboutForm::PlayCredits() {
    if (!FIdle)
        return;
    SpeedButton1->setDefault(false);
    // A stop left over from an earlier run would otherwise skip all the frames.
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
    // Handles the pending paint, so the black cover is on screen before the picture of the lines
    // is prepared.
    QCoreApplication::processEvents();

    const QStringList lines = BuildCreditsList();
    QFont font = this->font();
    font.setPointSize(12);
    font.setBold(true);
    const int h = QFontMetrics(font).height();
    QPixmap credits(canvas.width(), static_cast<int>(lines.size()) * h * 2);
    credits.fill(Qt::black);
    {
        // The block ends this painter before the frames below use the pixmap as their source.
        QPainter p(&credits);
        p.setFont(font);
        p.setPen(Qt::white);
        int y = 0;
        for (int i = 0; i + 1 < lines.size(); ++i) {
            // Lines are one and a half font heights apart: with a height of 20 the tops are at 0,
            // 30 and 60.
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
        // Once stopped, the frames left would be drawn unseen: nothing runs the event loop anymore.
        for (int y = image->height(); y >= 10 && !FStopRequested; --y) {
            // Each frame starts from black, otherwise the text would leave a trail of its earlier
            // positions.
            canvas.fill(Qt::black);
            // The temporary painter ends with this statement, so the canvas is no longer being
            // painted when the label takes it.
            QPainter(&canvas).drawPixmap(1, y, credits);
            image->setPixmap(canvas);
            // With a label 200 high the text climbs from 200 to 10 in 190 pauses of 20 ms, about
            // 3.8 seconds, and the last frame then stands for five.
            Wait(y == 10 ? 5000 : 20);
        }
    }

    // The label is a child of the panel and goes with it.
    delete panel;
    // Has to be set before the box is closed below, because closeEvent refuses while it is false.
    FIdle = true;
    SpeedButton1->setDefault(true);
    emit creditsEnded();
    // Carries out the close that the OK button or closeEvent put off.
    if (closePending_) {
        closePending_ = false;
        done(QDialog::Accepted);
    }
}

} // namespace fenrik
