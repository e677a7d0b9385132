// GDI+ runs for the whole test program, as the application object starts it in the product.
#include "graphics/GdiplusFlat.h"

#include <gtest/gtest.h>

namespace {

class GdiplusSession : public ::testing::Environment {
public:
    void SetUp() override
    {
        gdip::GdiplusStartupInput input;
        ASSERT_EQ(gdip::GdiplusStartup(&token_, &input, nullptr), gdip::Ok);
    }

private:
    ULONG_PTR token_ = 0;
};

[[maybe_unused]] ::testing::Environment* const session =
    ::testing::AddGlobalTestEnvironment(new GdiplusSession);

}  // namespace
