/*
 * Runs the two control-switching functions over lists mixing null entries with Qt objects that
 * have or lack the properties concerned.
 */
#include "platform/ControlProperties.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QVariant>

using namespace fenrik;

namespace {
class FakeEdit : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool readOnly MEMBER readOnly)
public:
    bool enabled = true;
    bool readOnly = false;
};

class FakeButton : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled MEMBER enabled)
public:
    bool enabled = true;
};
} // namespace

TEST(ControlProperties, SetControlsEnabledAndReadOnly) {
    FakeEdit edit;
    FakeButton first, last;
    QObject plain;
    // The null entry is passed over and edit behind it is still switched; plain then ends the
    // walk.
    SetControlsEnabled({&first, nullptr, &edit, &plain, &last}, false);
    EXPECT_FALSE(first.enabled);
    EXPECT_FALSE(edit.enabled);
    EXPECT_TRUE(last.enabled); // stopped at the object without the property
    EXPECT_FALSE(plain.property("enabled").isValid());

    edit.enabled = true;
    // Here plain does not end the walk. The button lacks readOnly, so its enabled is set to the
    // opposite of the flag.
    SetControlsReadOnly({&edit, nullptr, &plain, &last}, true);
    EXPECT_TRUE(edit.readOnly);
    EXPECT_TRUE(edit.enabled); // untouched: it has ReadOnly
    EXPECT_FALSE(last.enabled);
    EXPECT_FALSE(plain.property("readOnly").isValid());
}

#include "ControlPropertiesTest.moc"
