/*
 * Checks when the observable value, list and map announce a change. Each edit runs inside
 * countChanges, which counts the changed signals it causes.
 */
#include "core/common/observable.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

template <class O>
int countChanges(O& observable, const std::function<void()>& action) {
    int changes = 0;
    QObject::connect(&observable, &ObservableSignal::changed, [&] { ++changes; });
    action();
    // The connected lambda holds a reference to the local counter, so it must be gone before this
    // function returns.
    QObject::disconnect(&observable, nullptr, nullptr, nullptr);
    return changes;
}

TEST(Observable, AnnouncesOnlyRealChanges) {
    Observable<int> width(250);
    EXPECT_EQ(countChanges(width, [&] { width.set(250); }), 0);
    EXPECT_EQ(countChanges(width, [&] { width.set(0); }), 1);
    EXPECT_EQ(width.get(), 0);
    // notify announces even though the value stays 0.
    EXPECT_EQ(countChanges(width, [&] { width.notify(); }), 1);
}

TEST(ObservableList, EveryEditAnnounces) {
    ObservableList<QString> list;
    EXPECT_EQ(countChanges(list,
                           [&] {
                               list.append("a");
                               list.replace({"x", "y"});
                               list.removeAt(0);
                           }),
              3);
    // The list goes from [a] to [x, y] to [y], one signal per step.
    EXPECT_EQ(list.get(), QList<QString>{"y"});
}

TEST(ObservableMap, KeepsFirstInsertionOrder) {
    ObservableMap<QString, int> tabs;
    const int changes = countChanges(tabs, [&] {
        tabs.insert("b", 1);
        tabs.insert("a", 2);
        // Inserting an existing key replaces its value and announces, but b keeps its place before
        // a.
        tabs.insert("b", 3);
    });
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(tabs.keys(), (QList<QString>{"b", "a"}));
    EXPECT_EQ(tabs.value("b"), 3);
    // Removing an unknown key returns false and stays silent.
    EXPECT_EQ(countChanges(tabs, [&] { EXPECT_FALSE(tabs.remove("zz")); }), 0);
    EXPECT_TRUE(tabs.remove("b"));
    EXPECT_EQ(tabs.keys(), QList<QString>{"a"});
}

}  // namespace
