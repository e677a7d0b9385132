/*
 * Turns ticks on a pool thread into messages that carry the timer's generation. Start and Stop
 * both raise generation_, by which RunCheck recognises checks of an earlier timer. While pending_
 * is set, further ticks post nothing.
 */
#include "app/PanelPollTick.h"

namespace {

constexpr DWORD kPeriodMs = 100;

}  // namespace

PanelPollTick::PanelPollTick(const TimerQueue& queue, WPARAM kind) : queue_(queue), kind_(kind) {}

PanelPollTick::~PanelPollTick()
{
    if (timer_)
        queue_.DeleteTimer(&timer_, 1);
}

bool PanelPollTick::Start(HWND target, UINT message)
{
    target_ = target;
    message_ = message;
    ++generation_;
    timer_ = queue_.AddTimer(OnPoolTick, this, 0, kPeriodMs);
    return timer_ != nullptr;
}

void PanelPollTick::Stop()
{
    ++generation_;
    if (timer_)
        queue_.DeleteTimer(&timer_);
    timer_ = nullptr;
}

void PanelPollTick::RunCheck(LPARAM generation, void (*check)())
{
    if (timer_ && static_cast<std::uint32_t>(generation) == generation_)
        check();
    // Cleared for a dropped check too; otherwise Post would find it set and stay silent.
    pending_ = false;
}

VOID CALLBACK PanelPollTick::OnPoolTick(PVOID self, BOOLEAN)
{
    static_cast<PanelPollTick*>(self)->Post();
}

void PanelPollTick::Post()
{
    if (pending_.exchange(true))
        return;
    if (!PostMessageW(target_, message_, kind_, static_cast<LPARAM>(generation_.load())))
        pending_ = false;
}
