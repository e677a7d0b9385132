/*
 * Tests the bookkeeping of icon jobs with no picture made and no thread started. An item's icon is
 * requested, taken by number and ended as made or failed; forgetting it in between makes the
 * result of a running job worthless. Tables of steps play these orders through and compare what
 * each step gives as text. Further tests check what the page is told and which file a job writes
 * to.
 */
#include "desktop/IconJobs.h"

#include "IconFate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One step on the jobs and what it must give: the job taken ("id#number", "none"), or an ended
// job's fate (IconFate).
struct Step {
    enum Kind { Ask, Take, End, Forget } kind;
    std::string id;  // for End, the number of a job taken earlier
    bool made = true;
    std::string gives;
};

// Asking and forgetting give nothing to compare, so their expected text stays empty.
Step Ask(const char* id) { return {Step::Ask, id, true, ""}; }
Step Take(const char* gives) { return {Step::Take, "", true, gives}; }
Step Ended(const char* number, bool made, const char* gives) { return {Step::End, number, made, gives}; }
Step Forget(const char* id) { return {Step::Forget, id, true, ""}; }

struct JobsCase {
    // Becomes part of the GoogleTest name, so it has to be unique in its table and hold letters,
    // digits or underscores only.
    const char* name;
    std::vector<Step> steps;
};

class Jobs : public ::testing::TestWithParam<JobsCase> {};

TEST_P(Jobs, GiveWhatEachStepExpects)
{
    IconJobs jobs;
    // Keeps each taken job by its number, so a table can end it later, after a newer job for the
    // same id, or twice. Ending a number that was never taken makes at() throw, which points to a
    // mistake in the table.
    std::map<std::string, IconJob> taken;
    int at = 0;
    for (const Step& step : GetParam().steps) {
        std::string gives;
        switch (step.kind) {
        case Step::Ask:
            jobs.Request(step.id, "spec", step.id + ".png");
            break;
        case Step::Take:
            if (const auto job = jobs.Take()) {
                gives = job->id + "#" + std::to_string(job->number);
                taken[std::to_string(job->number)] = *job;
            } else {
                gives = "none";
            }
            break;
        case Step::End:
            gives = IconFate(jobs.End(taken.at(step.id), step.made));
            break;
        case Step::Forget:
            jobs.Forget(step.id);
            break;
        }
        // The step's index is added because the same expected text often occurs several times in
        // one case.
        EXPECT_EQ(gives, step.gives) << "step " << at;
        ++at;
    }
}

// Numbers are given at the request, not at the take: with job 1 forgotten while waiting, the next
// is still 2#2. A request that joins an existing job uses up no number. When job 2 ends while the
// forgotten job 1 is still running, its picture is kept but nothing is told; the end of job 1 then
// tells the page to ask again. Ending the same job a second time gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Steps, Jobs,
    ::testing::Values(
        JobsCase{"AMadeIconIsKeptAndTold", {Ask("1"), Take("1#1"), Ended("1", true, "keep, ask again"), Take("none")}},
        JobsCase{"OldestFirst", {Ask("3"), Ask("1"), Ask("2"), Take("3#1"), Take("1#2"), Take("2#3")}},
        JobsCase{"AskingAgainWhileWaitingOrInTheMakingMakesNoSecondJob",
                 {Ask("1"), Ask("1"), Take("1#1"), Ask("1"), Take("none"), Ended("1", true, "keep, ask again"), Ask("1"),
                  Take("1#2")}},
        // The page shows the failure; a later request (a rebuilt icon) tries again.
        JobsCase{"AFailedMakingIsToldAsNoPictureAndTheNextRequestTriesAgain",
                 {Ask("1"), Take("1#1"), Ended("1", false, "no picture"), Ask("1"), Take("1#2")}},
        JobsCase{"AForgottenWaitingJobIsDropped", {Ask("1"), Ask("2"), Forget("1"), Take("2#2"), Take("none")}},
        JobsCase{"AForgottenMakingIsThrownAwayAndTheNewerJobTells",
                 {Ask("1"), Take("1#1"), Forget("1"), Ask("1"), Ended("1", true, ""), Take("1#2"),
                  Ended("2", true, "keep, ask again")}},
        // What the cache holds was put there by whatever forgot the making: the page asks for it.
        JobsCase{"AForgottenMakingWithNothingNewerTellsAskAgainEvenWhenItFailed",
                 {Ask("1"), Take("1#1"), Forget("1"), Ended("1", false, "ask again")}},
        JobsCase{"ANewerJobEndingFirstLeavesTheTellingToTheLastMaking",
                 {Ask("1"), Take("1#1"), Forget("1"), Ask("1"), Take("1#2"), Ended("2", true, "keep"),
                  Ended("1", true, "ask again")}},
        JobsCase{"AJobEndsOnce", {Ask("1"), Take("1#1"), Ended("1", true, "keep, ask again"), Ended("1", true, "")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoticeCase {
    const char* name;
    // Set field by field, so that what is left out keeps its default.
    IconJobEnd end;
    bool placed;
    IconNotice notice;
};

class Notice : public ::testing::TestWithParam<NoticeCase> {};

// Decided once the picture has been put in place or not: a kept picture that could not be
// placed is no picture.
TEST_P(Notice, TellsWhatTheCacheFileHolds)
{
    EXPECT_EQ(GetParam().end.Notice(GetParam().placed), GetParam().notice);
}

// The first two ends are equal and differ only in whether the picture was placed, so the notice
// can't be fixed when the job ends. A forgotten job leads to asking again though nothing was
// placed, and without tells there is no notice at all.
INSTANTIATE_TEST_SUITE_P(
    Ends, Notice,
    ::testing::Values(
        NoticeCase{"APlacedPictureIsAskedForAgain", {.keep = true, .tells = true}, true, IconNotice::AskAgain},
        NoticeCase{"AKeptPictureNotPlacedIsNoPicture", {.keep = true, .tells = true}, false, IconNotice::NoPicture},
        NoticeCase{"AFailedMakingIsNoPicture", {.tells = true}, false, IconNotice::NoPicture},
        NoticeCase{"AForgottenMakingIsAskedForAgain", {.tells = true, .forgotten = true}, false, IconNotice::AskAgain},
        NoticeCase{"ANewerJobTellsInstead", {.keep = true}, true, IconNotice::None}),
    [](const auto& info) { return std::string(info.param.name); });

// The second request joins the waiting job and replaces both its spec and its target. Keeping
// either from the first would make an outdated icon or write it to the old place.
TEST(IconJobs, AWaitingJobMakesWhatWasAskedForLast)
{
    IconJobs jobs;
    jobs.Request("7", "C:\\a.exe|", "C:\\o\\7.png");
    jobs.Request("7", "C:\\b.exe|", "C:\\p\\7.png");
    const auto job = jobs.Take();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->spec, "C:\\b.exe|");
    EXPECT_EQ(job->target, "C:\\p\\7.png");
}

// The name is the target, the job's number and ".new", as in 7.png.1.new. The number keeps a
// forgotten job and its successor for the same id from writing to one file, and the unfinished
// picture never stands under the cache file's own name.
TEST(IconJobs, AJobWritesBesideTheCacheFileUnderANameOfItsOwn)
{
    IconJobs jobs;
    jobs.Request("7", "s", "C:\\o\\cache\\icon\\7.png");
    jobs.Request("8", "s", "C:\\o\\cache\\icon\\8.png");
    EXPECT_EQ(jobs.Take()->Output(), "C:\\o\\cache\\icon\\7.png.1.new");
    EXPECT_EQ(jobs.Take()->Output(), "C:\\o\\cache\\icon\\8.png.2.new");
}

}  // namespace
