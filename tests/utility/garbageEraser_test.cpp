// tests/utility/garbageEraser_test.cpp
// Registered objects die in order with their eraser; unregistering; the start-up global.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qcommon.h"

#include <cstdlib>
#include <vector>

#include "support/childRun.h"

using qo::ClGarbageEraser;

namespace {

// Never destroyed: the global eraser deletes its objects at exit, after ordinary statics are gone.
std::vector<unsigned int>& deletedIds() {
    // Created on first call, so it already exists when the start-up registrar's item is built, and
    // it still exists when the global eraser deletes that item at exit.
    static std::vector<unsigned int>* pVecStt = new std::vector<unsigned int>();
    return *pVecStt;
}

// Each destruction appends the item's id to deletedIds(), so the tests can check which items died
// and in what order. Announcing items also print to stdout, which a child run can capture.
class ClItem : public qo::ClErasable {
public:
    explicit ClItem(unsigned int uinAg, bool blAnnounceAg = false) : m_uinId(uinAg), m_blAnnounce(blAnnounceAg) {}
    ~ClItem() override {
        deletedIds().push_back(m_uinId);
        if (m_blAnnounce) std::cout << "deleted " << m_uinId << std::endl;
    }
    // The value that Unregister matches against: Unregister(5, ...) removes an item built with id
    // 5.
    unsigned int GetIdentifier() const override { return m_uinId; }
    unsigned int m_uinId;
    bool m_blAnnounce;
};

// Built at start-up, possibly before the library's own objects: registers with the global eraser.
struct StEarlyRegistrar {
    // Announces on deletion, so its deletion at exit shows in the output of the child run.
    StEarlyRegistrar() { ClGarbageEraser::Register(new ClItem(77, true), &qo::clGarbageEraserGlb); }
} stEarlyRegistrarGlb;

}  // namespace

TEST(GarbageEraser, DeletesInRegistrationOrder) {
    // deletedIds() is shared by every test and by the start-up item, so each test starts from an
    // empty record.
    deletedIds().clear();
    {
        ClGarbageEraser clEraserAt;
        ClGarbageEraser::Register(new ClItem(1), &clEraserAt);
        // A null pointer is not kept: the list holds three entries after four calls.
        ClGarbageEraser::Register(nullptr, &clEraserAt);
        ClGarbageEraser::Register(new ClItem(2), &clEraserAt);
        ClGarbageEraser::Register(new ClItem(3), &clEraserAt);
        EXPECT_EQ(clEraserAt.GetList()->size(), 3u);
    }
    // Destroying the eraser deleted what it held in registration order.
    EXPECT_EQ(deletedIds(), (std::vector<unsigned int>{1, 2, 3}));
    deletedIds().clear();
    { ClGarbageEraser clEmptyAt; }
    // An eraser with nothing registered deletes nothing.
    EXPECT_TRUE(deletedIds().empty());
}

TEST(GarbageEraser, UnregisterDeletesOnlyTheFirstMatch) {
    deletedIds().clear();
    {
        ClGarbageEraser clEraserAt;
        ClGarbageEraser::Register(new ClItem(5), &clEraserAt);
        ClGarbageEraser::Register(new ClItem(6), &clEraserAt);
        ClGarbageEraser::Register(new ClItem(5), &clEraserAt);
        // Of the two items with id 5, only the earlier one is deleted and dropped. The list keeps
        // 6 and then the later 5.
        ClGarbageEraser::Unregister(5, &clEraserAt);
        EXPECT_EQ(deletedIds(), (std::vector<unsigned int>{5}));
        EXPECT_EQ(clEraserAt.GetList()->size(), 2u);
        EXPECT_EQ(clEraserAt.GetList()->front()->GetIdentifier(), 6u);
        ClGarbageEraser::Unregister(99, &clEraserAt);  // no such object: nothing happens
        EXPECT_EQ(clEraserAt.GetList()->size(), 2u);
    }
    // The first 5 came from Unregister; 6 and the later 5 follow in list order when the eraser
    // dies.
    EXPECT_EQ(deletedIds(), (std::vector<unsigned int>{5, 6, 5}));
}

TEST(GarbageEraser, StartUpRegistrationSurvivesAndIsDeletedAtExit) {
    // The item registered at start-up is still there, and it is the global eraser's only entry.
    ASSERT_EQ(qo::clGarbageEraserGlb.GetList()->size(), 1u);
    EXPECT_EQ(qo::clGarbageEraserGlb.GetList()->front()->GetIdentifier(), 77u);
    // std::exit runs the static destructors in the child, so the global eraser deletes item 77
    // there and it announces itself.
    ChildOutcome outcomeAt = runInChild([] { std::exit(0); });
    EXPECT_EQ(outcomeAt.strStdout, "deleted 77\n");
}
