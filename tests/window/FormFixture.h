// A hidden popup form made for each test and destroyed with it.
#pragma once

#include "window/Form.h"

#include <gtest/gtest.h>

class FormFixture : public ::testing::Test {
protected:
    explicit FormFixture(SizeRecord size = SizeRecord{120, 80}) : size_(size) {}

    void SetUp() override
    {
        FormCreateArgs args;
        args.style = WS_POPUP;
        args.size = size_;
        ASSERT_TRUE(form.Create(args));
        hwnd = form.GetHwnd();
    }
    void TearDown() override
    {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }

    Form form;
    HWND hwnd = nullptr;

private:
    SizeRecord size_;
};
