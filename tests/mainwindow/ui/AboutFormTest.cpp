/*
 * Drives the real about box with key, click and timer events to check its texts, pictures, layout
 * and hidden credits. Letters released with Alt on the button add up to a word, and the right word
 * emits creditsStarted and plays the credits inside that same key event. The tests therefore
 * connect to the signal and set their timers before they type, since typing returns only when the
 * credits are over.
 */
#include "mainwindow/ui/AboutForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace fenrik;

namespace {

void TypeWithAlt(QWidget* w, const QString& word) {
    // The box collects letters on key release, so no press is sent. The cast works because Qt's
    // key codes for A to Z equal the capital letters' character codes; the word must be in
    // capitals.
    for (QChar c : word)
        QTest::keyRelease(w, static_cast<Qt::Key>(c.unicode()), Qt::AltModifier);
}

TEST(AboutForm, ShowsCaptionAndVersion) {
    TAboutForm about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Ostravine"));
    EXPECT_TRUE(about.lblVersion->text().startsWith(QStringLiteral("Version ")));
    EXPECT_TRUE(about.lblVersion->text().contains(QStringLiteral(" (Build ")));
    const QStringList credits = TAboutForm::BuildCreditsList();
    EXPECT_EQ(credits.size(), 8);
    EXPECT_EQ(credits.first(), QStringLiteral("Ostravine Staff:"));
}

// A picture that shows something: not missing, and not one colour all over.
bool ShowsAPicture(const QLabel* label) {
    const QPixmap pixmap = label->pixmap();
    // Has to come before the pixel reads below, which need an image that is not null.
    if (pixmap.isNull() || label->width() < 16 || label->height() < 16)
        return false;
    const QImage image = pixmap.toImage();
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

TEST(AboutForm, PicturesAreDrawnAndEveryTextFitsAtAnyFont) {
    // 0 keeps the form's own font; 22 is large enough to put the layout under strain.
    for (int points : {0, 22}) {
        SCOPED_TRACE(points);
        TAboutForm about;
        if (points) {
            QFont big = about.font();
            big.setPointSize(points);
            about.setFont(big);
        }
        about.show();
        // Lets pending layout and paint events finish, so the positions measured below are the
        // final ones.
        QApplication::processEvents();
        EXPECT_TRUE(ShowsAPicture(about.Image2));
        EXPECT_TRUE(ShowsAPicture(about.Image1));
        const QRect box = about.rect();
        // An empty QRect has its bottom at -1, so the first widget passes the overlap check
        // without a special case.
        QRect above;
        for (QWidget* w : std::initializer_list<QWidget*>{about.Image1, about.lblVersion, about.lblCompany,
                                                          about.SpeedButton1}) {
            // Mapped to the form's coordinates, because a widget's own position is relative to its
            // parent.
            const QRect at(w->mapTo(&about, QPoint(0, 0)), w->size());
            EXPECT_TRUE(box.contains(at)) << w->metaObject()->className();
            EXPECT_GE(w->width(), w->sizeHint().width()) << "cut off: " << w->metaObject()->className();
            EXPECT_GE(at.top(), above.bottom()) << "overlaps the one above: " << w->metaObject()->className();
            above = at;
        }
        // The texts stand beside the tall picture, not over it.
        EXPECT_GT(about.lblVersion->mapTo(&about, QPoint(0, 0)).x(),
                  about.Image2->mapTo(&about, QPoint(about.Image2->width(), 0)).x());
    }
}

TEST(AboutForm, SecretWordPlaysCreditsAndEscStopsThemLeavingTheBoxOpen) {
    TAboutForm about;
    about.show();
    int started = 0;
    // Esc ends the credits at once: the rest is drawn without handling events, so what is posted
    // with the Esc is handled only after they ended. A wait that went on would handle it meanwhile.
    std::optional<bool> idleWhenHandled;
    // Connected before typing because the signal comes during the last key. The 50 ms timer then
    // fires while the credits handle events, which puts the Esc in the middle of them.
    QObject::connect(&about, &TAboutForm::creditsStarted, &about, [&] {
        ++started;
        QTimer::singleShot(50, &about, [&] {
            QTest::keyClick(about.SpeedButton1, Qt::Key_Escape);
            QMetaObject::invokeMethod(
                &about, [&] { idleWhenHandled = about.Idle(); }, Qt::QueuedConnection);
        });
    });
    // A key without Alt starts the word afresh.
    TypeWithAlt(about.SpeedButton1, QStringLiteral("WI"));
    // Without the reset, WI followed by RK would complete the word and start the credits.
    QTest::keyRelease(about.SpeedButton1, Qt::Key_X);
    EXPECT_TRUE(about.TypedKeys().isEmpty());
    TypeWithAlt(about.SpeedButton1, QStringLiteral("RK"));
    EXPECT_EQ(started, 0);
    // Clears the RK left over, so the full word below starts from nothing.
    QTest::keyRelease(about.SpeedButton1, Qt::Key_X);

    TypeWithAlt(about.SpeedButton1, QStringLiteral("WIRK"));
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(about.Idle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return idleWhenHandled.has_value(); }, 5000));
    EXPECT_EQ(idleWhenHandled, std::optional<bool>(true)) << "the credits went on waiting after Esc";
    EXPECT_TRUE(about.isVisible());
}

TEST(AboutForm, OkDuringTheCreditsClosesTheBoxWhenTheyEnd) {
    TAboutForm about;
    QObject::connect(&about, &TAboutForm::creditsStarted, &about,
                     [&] { QTimer::singleShot(50, &about, [&] { about.SpeedButton1->click(); }); });
    // exec() blocks, so the typing is queued and runs once the dialog's own event loop has
    // started. This is another word that starts the credits.
    QTimer::singleShot(0, &about, [&] { TypeWithAlt(about.SpeedButton1, QStringLiteral("PLOMQUARTS")); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    // The click came during the credits, yet exec() may return only after they ended; otherwise
    // they would still be drawing on a box about to be destroyed.
    EXPECT_TRUE(about.Idle());
}

} // namespace
