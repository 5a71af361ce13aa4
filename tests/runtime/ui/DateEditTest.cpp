/*
 * Exercises the date edit from two sides: conversion between its text and a day number, and the
 * drop-down calendar reached by key, click signal and button. A date is one number, whole days
 * plus the time of day as a fraction, and 0 stands for no date. In the calendar test a clicked day
 * passes through OnAcceptDate, which can veto it or put another date in its place.
 */
#include "runtime/ui/DateEdit.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDate>
#include <QTest>
#include <QToolButton>

using namespace fenrik;

namespace {

// Counts days from 30 December 1899, so 31 December 1899 gives 1 and adding 0.5 means noon of that
// day.
TDateTime Day(int y, int m, int d) {
    return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

TEST(DateEdit, TheEmptyDateIsAnEmptyEditAndATimeOfDayStaysWithItsDay) {
    TDateEdit edit;
    EXPECT_EQ(edit.Date(), 0);
    EXPECT_TRUE(edit.text().isEmpty());

    edit.SetDate(Day(2024, 3, 4) + 0.5);
    EXPECT_EQ(edit.text(), "3/4/2024");
    EXPECT_EQ(edit.Date(), Day(2024, 3, 4) + 0.5);

    edit.setText("3/5/2024"); // typed: another day, at midnight
    EXPECT_EQ(edit.Date(), Day(2024, 3, 5));
    // Text that is no date reads as 0, just like an empty edit; CheckValidDate tells the two apart
    // by throwing only here.
    edit.setText("no date");
    EXPECT_EQ(edit.Date(), 0);
    EXPECT_THROW(edit.CheckValidDate(), ETarvelUserError);

    edit.SetDate(0);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_NO_THROW(edit.CheckValidDate());

    edit.SetDate(Day(2024, 3, 4));
    edit.SetYearDigits(TYearDigits::dyTwo);
    EXPECT_EQ(edit.text(), "3/4/24");
    EXPECT_EQ(edit.GetDateMask(), "!99/99/99;1; ");
    EXPECT_EQ(edit.Date(), Day(2024, 3, 4));
}

TEST(DateEdit, TheCalendarOffersTheDateAndTheAcceptHandlerDecides) {
    QWidget form;
    auto* edit = new TDateEdit(&form);
    form.show();
    edit->SetDate(Day(2024, 3, 4));
    int clicks = 0;
    edit->OnButtonClick = [&](QObject*) { ++clicks; };

    struct Row {
        const char* answer; // "keep", "refuse" or "change"
        TDateTime expected;
    };
    // The rows share one edit and depend on their order: "refuse" expects 20 March because "keep"
    // has already left that date there.
    const Row rows[] = {
        {"keep", Day(2024, 3, 20)}, {"refuse", Day(2024, 3, 20)}, {"change", Day(2025, 1, 1)}};
    for (const Row& r : rows) {
        const std::string answer = r.answer;
        edit->OnAcceptDate = [&](QObject*, TDateTime& date, bool& action) {
            action = answer != "refuse";
            if (answer == "change")
                date = Day(2025, 1, 1);
        };
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        ASSERT_NE(edit->Calendar(), nullptr) << r.answer;
        emit edit->Calendar()->clicked(QDate(2024, 3, 20));
        EXPECT_EQ(edit->Date(), r.expected) << r.answer;
    }
    // Alt+Down counts as a button click, once per row.
    EXPECT_EQ(clicks, 3);

    edit->SetReadOnly(true); // the button still tells, but nothing opens
    edit->Button()->click();
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(edit->Calendar(), nullptr);
}

} // namespace
