/*
 * Checks how wrapper objects share and give up a native handle: copies point at one
 * reference-counted inner object, and the handle lives in that object's block of words. A probe
 * class uses plain numbers as handles and merely counts destructions, so the tests can tell when
 * and how often one ran. A destruction comes either from an explicit Dispose or from the release
 * of the last reference while a handle is still set. The counter is shared by all tests, so the
 * fixture resets it before each one.
 */
#include "graphics/GdipBase.h"

#include <gtest/gtest.h>

namespace {

int destroyed = 0;

// A class of the model over a fake native handle that counts its destructions.
class Probe : public GdipBase {
public:
    // The disposer is what the last release runs; Dispose below calls the same Destroy directly.
    Probe() { InstallDisposer(&GdipBase::Disposer<&Destroy>); }

    void Dispose()
    {
        // The zero check makes a second Dispose harmless, and clearing the word keeps the last
        // release from destroying the handle again.
        if (GetHandle()) {
            Destroy(*GetHandleBlock());
            SetHandle(0);
        }
    }
    std::uintptr_t GetNative() const { return GetHandle(); }
    void SetNative(std::uintptr_t handle)
    {
        // The old handle goes first, or it would be overwritten without being destroyed.
        Dispose();
        SetHandle(handle);
    }

private:
    static void Destroy(HandleBlock&) { ++destroyed; }
};

class GdipBaseTest : public ::testing::Test {
protected:
    void SetUp() override { destroyed = 0; }
};

TEST_F(GdipBaseTest, NewObjectHasEmptyBlockWithOneReference)
{
    Probe probe;
    ASSERT_NE(probe.GetInnerObject(), nullptr);
    EXPECT_EQ(probe.PeekInnerObject(), probe.GetInnerObject());
    EXPECT_EQ(probe.GetInnerObject()->RefCount(), 1);
    ASSERT_NE(probe.GetHandleBlock(), nullptr);
    for (std::size_t i = 0; i < HandleBlock::kWords; ++i)
        EXPECT_EQ(probe.GetHandle(i), 0u) << i;
}

TEST_F(GdipBaseTest, HandleWordsDefaultToWordZero)
{
    Probe probe;
    probe.SetHandle(7);
    probe.SetHandle(9, 15);
    EXPECT_EQ(probe.GetHandleBlock()->words[0], 7u);
    EXPECT_EQ(probe.GetHandle(), 7u);
    EXPECT_EQ(probe.GetHandle(15), 9u);
    EXPECT_EQ(probe.GetHandleAddress(15), &probe.GetHandleBlock()->words[15]);
    // Word 15 is the last one. An index past it gives a null address and a zero value instead of
    // touching memory beyond the block.
    EXPECT_EQ(probe.GetHandleAddress(16), nullptr);
    EXPECT_EQ(probe.GetHandle(16), 0u);
}

TEST_F(GdipBaseTest, CopyDisposedThroughIsDisposedForSource)
{
    Probe source;
    source.SetNative(42);
    {
        Probe copy = source;
        EXPECT_EQ(copy.GetInnerObject(), source.GetInnerObject());
        EXPECT_EQ(source.GetInnerObject()->RefCount(), 2);
        // Clears the word in the shared block, so the source is empty too, though both still hold
        // their references.
        copy.Dispose();
        EXPECT_EQ(source.GetNative(), 0u);
    }
    EXPECT_EQ(source.GetInnerObject()->RefCount(), 1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(GdipBaseTest, LastReleaseRunsDisposerOnlyForHeldNative)
{
    {
        Probe full;
        full.SetNative(1);
        Probe copy = full;
    }
    EXPECT_EQ(destroyed, 1);
    {
        Probe emptied;
        emptied.SetNative(1);
        // Adds one destruction, 1 + 1 = 2. The release at the end of the scope finds no handle and
        // adds none.
        emptied.Dispose();
    }
    EXPECT_EQ(destroyed, 2);
}

TEST_F(GdipBaseTest, LastReleaseFromOutsideHolderDisposes)
{
    InnerObject* held = nullptr;
    {
        Probe probe;
        probe.SetNative(5);
        held = probe.GetInnerObject();
        // This extra reference keeps the block and its handle alive after the probe is gone.
        AddRefObject(held);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(ReleaseObject(held), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(GdipBaseTest, AttachSharesAndReleasesFormerBlock)
{
    Probe first;
    first.SetNative(11);
    {
        Probe second;
        second.SetNative(22);
        ASSERT_TRUE(second.AttachInnerObject(first.GetInnerObject()));
        EXPECT_EQ(destroyed, 1);  // 22 went with second's former block
        EXPECT_EQ(second.GetNative(), 11u);
        EXPECT_EQ(first.GetInnerObject()->RefCount(), 2);
    }
    EXPECT_EQ(first.GetInnerObject()->RefCount(), 1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(GdipBaseTest, AttachNullChangesNothing)
{
    Probe probe;
    probe.SetNative(3);
    InnerObject* before = probe.GetInnerObject();
    EXPECT_FALSE(probe.AttachInnerObject(nullptr));
    EXPECT_EQ(probe.GetInnerObject(), before);
    EXPECT_EQ(probe.GetNative(), 3u);
}

TEST_F(GdipBaseTest, AssignmentMovesReferenceBetweenBlocks)
{
    Probe first;
    first.SetNative(1);
    Probe second;
    second.SetNative(2);
    second = first;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(second.GetNative(), 1u);
    EXPECT_EQ(first.GetInnerObject()->RefCount(), 2);
    // Self-assignment must neither drop the shared block nor add a reference: the count stays 2.
    second = second;
    EXPECT_EQ(first.GetInnerObject()->RefCount(), 2);
}

}  // namespace
