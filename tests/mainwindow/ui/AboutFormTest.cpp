#include "mainwindow/ui/AboutForm.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace fenrik;

namespace {

void TypeWithAlt(QWidget* w, const QString& word) {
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

TEST(AboutForm, SecretWordPlaysCreditsAndEscStopsThemLeavingTheBoxOpen) {
    TAboutForm about;
    about.show();
    int started = 0;
    QObject::connect(&about, &TAboutForm::creditsStarted, &about, [&] {
        ++started;
        QTimer::singleShot(50, &about, [&] { QTest::keyClick(about.SpeedButton1, Qt::Key_Escape); });
    });
    // A key without Alt starts the word afresh.
    TypeWithAlt(about.SpeedButton1, QStringLiteral("WI"));
    QTest::keyRelease(about.SpeedButton1, Qt::Key_X);
    EXPECT_TRUE(about.TypedKeys().isEmpty());
    TypeWithAlt(about.SpeedButton1, QStringLiteral("RK"));
    EXPECT_EQ(started, 0);
    QTest::keyRelease(about.SpeedButton1, Qt::Key_X);

    QElapsedTimer timer;
    timer.start();
    TypeWithAlt(about.SpeedButton1, QStringLiteral("WIRK"));
    EXPECT_EQ(started, 1);
    EXPECT_LT(timer.elapsed(), 3000); // the rest was drawn without waiting
    EXPECT_TRUE(about.Idle());
    EXPECT_TRUE(about.isVisible());
}

TEST(AboutForm, OkDuringTheCreditsClosesTheBoxWhenTheyEnd) {
    TAboutForm about;
    QObject::connect(&about, &TAboutForm::creditsStarted, &about,
                     [&] { QTimer::singleShot(50, &about, [&] { about.SpeedButton1->click(); }); });
    QTimer::singleShot(0, &about, [&] { TypeWithAlt(about.SpeedButton1, QStringLiteral("PLOMQUARTS")); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    EXPECT_TRUE(about.Idle());
}

} // namespace
