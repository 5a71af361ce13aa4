/*
 * Checks the version list built from Qt's application-wide names, and the text form of the tick
 * counter.
 */
#include "platform/ProgramInfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

using namespace fenrik;

TEST(ProgramInfo, VersionInfoListsTheDeclaredKeysInOrder) {
    // The old entry shows that the list is emptied even when there is no version to report.
    std::vector<std::string> list = {"stale"};
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_FALSE(GetVersionInfo(list));
    EXPECT_TRUE(list.empty());

    QCoreApplication::setOrganizationName("Ostravine");
    QCoreApplication::setApplicationName("Fenrik");
    QCoreApplication::setApplicationVersion("1.2.3");
    ASSERT_TRUE(GetVersionInfo(list));
    EXPECT_EQ(list, (std::vector<std::string>{"CompanyName=Ostravine", "FileDescription=Fenrik",
                                              "FileVersion=1.2.3", "InternalName=Fenrik",
                                              "ProductName=Fenrik", "ProductVersion=1.2.3"}));
    // The version belongs to the whole process, so it is cleared for later tests.
    QCoreApplication::setApplicationVersion(QString());
}

TEST(ProgramInfo, TicksMoveForward) {
    const std::int64_t a = GetTicks();
    const std::int64_t b = std::stoll(TickCountText());
    // Both reads can fall in the same tick, so equal values pass.
    EXPECT_LE(a, b);
}
