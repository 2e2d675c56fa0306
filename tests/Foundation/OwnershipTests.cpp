/*
 * Tests the two owning wrappers: UniqueFd for file descriptors and CHandle for C pointers freed by
 * a given function. fcntl on the raw descriptor shows whether it was closed. A counter that each
 * Thing points at shows how many were freed.
 */
#include "Foundation/CHandle.hpp"
#include "Foundation/UniqueFd.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using base::CHandle;
using base::UniqueFd;

namespace {

bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

struct Thing {
    int* frees;
};
void freeThing(Thing* thing) {
    ++*thing->frees;
    delete thing;
}
// The form that takes the pointer's address and clears it.
void freeThingAndClear(Thing** thing) {
    freeThing(*thing);
    *thing = nullptr;
}

} // namespace

TEST(UniqueFd, ClosesWhatItHoldsExactlyOnce) {
    const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int second = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        UniqueFd held(first);
        UniqueFd moved(std::move(held));
        // Moving leaves the source empty; reset closes the descriptor previously held.
        EXPECT_FALSE(held.valid());
        EXPECT_EQ(moved.get(), first);
        moved.reset(second);
        EXPECT_FALSE(isOpen(first));
        UniqueFd assigned;
        assigned = std::move(moved);
        // Move assignment passes ownership without closing; leaving the scope closes the second
        // descriptor.
        EXPECT_TRUE(isOpen(second));
    }
    EXPECT_FALSE(isOpen(second));

    const int kept = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // release hands the descriptor back still open and gives up ownership.
    EXPECT_EQ(UniqueFd(kept).release(), kept);
    EXPECT_TRUE(isOpen(kept));
    UniqueFd closing(kept);
    EXPECT_TRUE(closing.close());
    EXPECT_FALSE(isOpen(kept));
    EXPECT_FALSE(closing.valid());
    EXPECT_TRUE(closing.close());         // nothing held: nothing to fail
    EXPECT_FALSE(UniqueFd(kept).close()); // already closed elsewhere: the failure shows
}

TEST(CHandle, FreesWithTheLibrarysFunctionInEitherForm) {
    int frees = 0;
    {
        // Both free signatures work, and an empty handle frees nothing, so exactly two frees are
        // counted.
        CHandle<Thing, freeThing> plain(new Thing{&frees});
        CHandle<Thing, freeThingAndClear> byAddress(new Thing{&frees});
        CHandle<Thing, freeThing> empty;
    }
    EXPECT_EQ(frees, 2);
}
