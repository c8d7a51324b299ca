// SPDX-License-Identifier: MIT
#include "app/clsMRUmostRecentlyUsedFiles.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QMenu>
#include <array>
#include <memory>

namespace vx {
namespace {

// Checks a list of recently used paths: how it orders and limits its entries, how it is saved to
// and loaded from the user settings, and how it fills a row of menu items. Entries are numbered
// from 1 with the newest first, and that numbering carries through to the names of the stored
// settings and to the menu items. The base fixture holds the list under test, and a derived one
// adds a menu whose first item is a separator. Changes to the list reach the settings or the menu
// when Save or Update is called.
class MruTest : public test::PrefixTest {
protected:
    clsMRUmostRecentlyUsedFiles mru;

    // Takes the list as an argument so that tests can also read lists they loaded separately from
    // the fixture's own.
    QStringList list(const clsMRUmostRecentlyUsedFiles& m) const {
        QStringList out;
        for (std::int16_t i = 1; i <= m.count(); ++i)
            out << m.ITem(i);
        return out;
    }
    // Adds in the order given, so the last path named ends up first in the list.
    void add(std::initializer_list<const char*> paths) {
        for (const char* p : paths)
            mru.Add(QString::fromUtf8(p));
    }
};

TEST_F(MruTest, AddPutsNewestFirstAndKeepsOnePerPathWhateverItsCase) {
    add({"C:\\A.run", "c:\\a.run"});
    EXPECT_EQ(list(mru), QStringList{QStringLiteral("c:\\a.run")});
    // From [a] the list goes to [B, a], then [C, B, a]. Adding b.RUN takes out the old B and puts
    // the new spelling in front: [b.RUN, C, a].
    add({"C:\\B.run", "C:\\C.run", "c:\\b.RUN"});
    EXPECT_EQ(list(mru), (QStringList{QStringLiteral("c:\\b.RUN"), QStringLiteral("C:\\C.run"),
                                      QStringLiteral("c:\\a.run")}));
    // Removal ignores case as well, and the unknown path on the next line is passed over without
    // effect.
    mru.Remove(QStringLiteral("C:\\C.RUN"));
    mru.Remove(QStringLiteral("C:\\none.run"));
    EXPECT_EQ(list(mru), (QStringList{QStringLiteral("c:\\b.RUN"), QStringLiteral("c:\\a.run")}));
    mru.Clear();
    EXPECT_EQ(mru.count(), 0);
}

TEST_F(MruTest, NumberBoundsTheListAtTheNextAdd) {
    EXPECT_EQ(mru.Number(), 5);
    // The sixth path pushes out the oldest, "1", because the limit starts at 5.
    add({"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(list(mru), (QStringList{QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("4"),
                                      QStringLiteral("3"), QStringLiteral("2")}));
    // With five entries the valid positions are 1 to 5, and those outside give an empty string.
    for (std::int16_t i : {0, 6, -1, 32767})
        EXPECT_EQ(mru.ITem(i), QString()) << i;
    mru.setNumber(3);
    EXPECT_EQ(mru.count(), 5); // not shortened by the assignment
    mru.Add(QStringLiteral("7"));
    EXPECT_EQ(list(mru).front(), QStringLiteral("7"));
    EXPECT_EQ(list(mru).back(), QStringLiteral("3"));
}

TEST_F(MruTest, SaveAndLoadRoundTripThroughTheUserSettings) {
    add({"C:\\one.run", "C:\\two.run", "C:\\three.run"});
    mru.Save();
    // The key is opened by its full path to fix where the settings live, independently of the
    // functions that read them back.
    const QString section = QStringLiteral("Software\\VB and VBA Program Settings\\Vorlix\\colMRUFiles");
    reg::HKEY k = 0;
    ASSERT_EQ(reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, section, reg::KEY_QUERY_VALUE, &k),
              reg::ERROR_SUCCESS);
    reg::RegCloseKey(k);
    // The names are the positions in the list, so the path added last is stored as "1".
    EXPECT_EQ(
        GetAllSettings(QStringLiteral("Vorlix"), QStringLiteral("colMRUFiles")),
        (std::vector<std::pair<QString, QString>>{{QStringLiteral("1"), QStringLiteral("C:\\three.run")},
                                                  {QStringLiteral("2"), QStringLiteral("C:\\two.run")},
                                                  {QStringLiteral("3"), QStringLiteral("C:\\one.run")}}));

    clsMRUmostRecentlyUsedFiles loaded;
    loaded.setNumber(2); // not applied by Load
    loaded.Add(QStringLiteral("C:\\old.run"));
    loaded.Load();
    // Three entries despite the limit of 2, and old.run is gone: a load that finds entries
    // replaces the list.
    EXPECT_EQ(list(loaded), list(mru));

    // A shorter list leaves no values of the longer one behind.
    mru.Remove(QStringLiteral("C:\\two.run"));
    mru.Save(QStringLiteral("Other"));
    mru.Clear();
    mru.Save(QStringLiteral("Other")); // an empty list: the section goes
    clsMRUmostRecentlyUsedFiles other;
    other.Add(QStringLiteral("C:\\kept.run"));
    other.Load(QStringLiteral("Other")); // nothing stored: the list stays
    EXPECT_EQ(list(other), QStringList{QStringLiteral("C:\\kept.run")});
    other.Load(); // the program's own section still holds three
    // Three, although two.run was removed from the fixture's list, because that change was saved
    // to "Other" alone. The kept path has been replaced, or there would be four.
    EXPECT_EQ(other.count(), 3);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(MruTest, LoadKeepsTheStoredOrderAndOneEntryPerPath) {
    // The names are out of alphabetical order on purpose: the result must follow the order of
    // storing, so x comes before y. The third path equals the first but for case and is dropped,
    // the first spelling staying.
    for (const auto& [name, path] : {std::pair{"b", "C:\\x.run"}, {"a", "C:\\y.run"}, {"c", "c:\\X.RUN"}})
        SaveSetting(QStringLiteral("Vorlix"), QStringLiteral("colMRUFiles"), QString::fromLatin1(name),
                    QString::fromLatin1(path));
    mru.Load();
    EXPECT_EQ(list(mru), (QStringList{QStringLiteral("C:\\x.run"), QStringLiteral("C:\\y.run")}));
}

class MruMenuTest : public MruTest {
protected:
    QMenu menu;
    // Owns the items, while the array below holds plain pointers for passing to Update. Declared
    // after the menu, so the items are destroyed before it.
    std::vector<std::unique_ptr<MenuItem>> owned;
    std::array<MenuItem*, 6> items{};

    void SetUp() override {
        for (int i = 0; i < 6; ++i) {
            owned.push_back(std::make_unique<MenuItem>(menu.addAction(QStringLiteral("MRU%1").arg(i)),
                                                       QStringLiteral("mnuMRUFiles"), i));
            items[i] = owned.back().get();
            // Shown from the start, so that a hidden item later proves Update hid it.
            items[i]->setVisible(true);
        }
    }
    std::vector<bool> visible() const {
        std::vector<bool> out;
        for (auto* m : items)
            out.push_back(m->Visible());
        return out;
    }
};

TEST_F(MruMenuTest, EmptyListHidesEveryItem) {
    mru.Update(items);
    EXPECT_EQ(visible(), std::vector<bool>(6, false));
}

TEST_F(MruMenuTest, EntriesShowUnderTheSeparatorAndTheRestHide) {
    mru.Update(items); // a start without recent files: the separator too is hidden
    add({"C:\\one.run", "C:\\two.run"});
    mru.Update(items);
    // Item 0 is the separator, so two entries take items 1 and 2, and items 3 to 5 hide.
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(items[1]->Caption(), QStringLiteral("C:\\two.run"));
    EXPECT_EQ(items[2]->Caption(), QStringLiteral("C:\\one.run"));

    mru.Remove(QStringLiteral("C:\\two.run"));
    mru.Update(items);
    // The older entry moves up to item 1, and item 2, now without an entry, has to be hidden
    // again.
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(items[1]->Caption(), QStringLiteral("C:\\one.run"));
}

TEST_F(MruMenuTest, ALowerNumberThanItemsHidesTheItemsPastTheEntriesToo) {
    mru.setNumber(2);
    add({"C:\\one.run"});
    mru.Update(items);
    // Item 2 is within the limit but has no entry, and items 3 to 5 are past the limit; both kinds
    // hide.
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, false, false, false}));
}

TEST_F(MruMenuTest, MoreEntriesOrAHigherNumberThanItemsStopAtTheLastItem) {
    mru.setNumber(9);
    add({"1", "2", "3", "4", "5", "6", "7", "8"});
    // Room for two entries besides the separator, against eight in the list, so the filling must
    // end with the items.
    std::vector<MenuItem*> three(items.begin(), items.begin() + 3);
    mru.Update(three);
    EXPECT_EQ(items[1]->Caption(), QStringLiteral("8"));
    EXPECT_EQ(items[2]->Caption(), QStringLiteral("7"));
    // Items 3 to 5 were not handed over and are still visible from SetUp.
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, true, true, true, true}));
    mru.Update(items);
    // With the whole row the entries run 8, 7, 6, 5, 4, so the fifth is "4" and the older three
    // are not shown.
    EXPECT_EQ(items[5]->Caption(), QStringLiteral("4"));
}

} // namespace
} // namespace vx
